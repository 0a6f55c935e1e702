/*
 * Builds a popup card with a heading, a settings button in the corner, a name field and a secure
 * password field, and a cancel and confirm bar along the bottom. loadCardContent reads the card's
 * size and places the children at fixed offsets and scaled sizes, so the card must already be
 * sized. Confirming checks that both fields are filled, hands their text to m_bindblock, then
 * dismisses; the corner button runs m_setipblock and dismisses. show replaces the heading text and
 * centres it again.
 */
#include "push/BindAlert.h"

#include "base/KQHUDTool.h"
#include "category/UIButtonExtension.h"
#include "category/UILabelExtension.h"
#include "platform/system/Device.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/View.h"

#include <QLabel>

namespace {

const QColor kGrey51(51, 51, 51);
const QColor kGrey234(234, 234, 234);

// Offsets from the card's edges that stay the same on every screen.
constexpr qreal kTitleTop = 15;
constexpr qreal kGearTop = 10;
constexpr qreal kGearRight = 15;

qreal fieldHeight()
{
    return Screen::h(40, 50);
}

// A white dialog button with a dark title, on the standard factory.
Button *barButton(const QString &title, const QObject *target, std::function<void()> action, QWidget *bar)
{
    Button *button = UIButtonExtension::buttonWithTitle(title, QString(), target, std::move(action), bar);
    button->setBackgroundColor(Qt::white);
    button->setTitleColor(kGrey51, Button::Normal);
    return button;
}

} // namespace

BindAlert::BindAlert(QWidget *parent) : PopupView(parent)
{
    setObjectName(QStringLiteral("BindAlert"));
    loadview();
}

QSizeF BindAlert::cardSize() const
{
    return QSizeF(Screen::w(300, 360), Screen::h(190, 225));
}

void BindAlert::loadCardContent(View *card)
{
    const qreal cardWidth = card->width();
    const qreal cardHeight = card->height();

    // The title is laid out before the field box, because the box's top is taken from the title's
    // bottom edge.
    m_title = UILabelExtension::labelWithText(QStringLiteral("*业务员*"), Font::systemFontOfSize(15), kGrey51,
                                              card);
    m_title->setObjectName(QStringLiteral("title"));
    layoutTitle();

    const qreal gearSide = Screen::w(20, 25);
    auto *gear = new Button(card);
    gear->setObjectName(QStringLiteral("gearButton"));
    gear->setBackgroundImage(Image::named(QStringLiteral("chi")), Button::Normal);
    // Top-right corner: x is the card width less the right offset and the side, so a 300-wide card
    // with a side of 20 gives 300 - 15 - 20 = 265.
    gear->setGeometry(QRectF(cardWidth - kGearRight - gearSide, kGearTop, gearSide, gearSide).toRect());
    connect(gear, &Button::clicked, this, &BindAlert::setip);

    const qreal inset = Screen::w(15, 15);
    m_fieldBox = new View(card);
    m_fieldBox->setObjectName(QStringLiteral("fieldBox"));
    m_fieldBox->setBorder(Screen::hairline(), kGrey234);
    m_fieldBox->setCornerRadius(4);
    // Clipping rounds off the fields' corners at the box's 4-pixel radius.
    m_fieldBox->setClipsToBounds(true);
    // geometry().bottom() is the title's last row, so + 1 starts just below it.
    m_fieldBox->setGeometry(QRectF(inset, m_title->geometry().bottom() + 1 + Screen::h(15, 15),
                                   cardWidth - 2 * inset, Screen::h(80, 100))
                                .toRect());

    // The getters create the fields on first use, parented to m_fieldBox, so they are called only
    // after the box exists.
    TextField *username = usernamefield();
    TextField *password = paswordfield();
    const qreal boxWidth = m_fieldBox->width();
    username->setGeometry(QRectF(0, 0, boxWidth, fieldHeight()).toRect());
    applyFieldLook(username, QStringLiteral("请输入工号"));
    // The password field sits one field height below the username field; the divider added next
    // marks the seam between them.
    password->setGeometry(QRectF(0, fieldHeight(), boxWidth, fieldHeight()).toRect());
    applyFieldLook(password, QStringLiteral("请输入密码"));
    // Added after the fields so that it lies over the password field's (transparent) top edge.
    const qreal hairline = Screen::hairline();
    addHairline(m_fieldBox, QStringLiteral("fieldDivider"), QRectF(0, fieldHeight(), boxWidth, hairline));

    const qreal barHeight = Screen::h(45, 50);
    auto *bar = new View(card);
    bar->setObjectName(QStringLiteral("buttonBar"));
    bar->setGeometry(QRectF(0, cardHeight - barHeight, cardWidth, barHeight).toRect());
    Button *cancel = barButton(
        QStringLiteral("取消"), this, [this] { dismiss(); }, bar);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Each button takes half the card width, and the vertical divider is centred on the line
    // between them.
    cancel->setGeometry(QRectF(0, 0, cardWidth / 2, barHeight).toRect());
    Button *confirm = barButton(
        QStringLiteral("确定"), this, [this] { nextaction(); }, bar);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setGeometry(QRectF(cardWidth / 2, 0, cardWidth / 2, barHeight).toRect());
    addHairline(bar, QStringLiteral("barDivider"), QRectF(0, 0, cardWidth, hairline));
    addHairline(bar, QStringLiteral("buttonDivider"),
                QRectF((cardWidth - hairline) / 2, 0, hairline, barHeight));
}

TextField *BindAlert::usernamefield()
{
    // Created once; later calls return the same field.
    if (!m_usernamefield) {
        m_usernamefield = new TextField(m_fieldBox);
        m_usernamefield->setObjectName(QStringLiteral("usernamefield"));
    }
    return m_usernamefield;
}

TextField *BindAlert::paswordfield()
{
    if (!m_paswordfield) {
        m_paswordfield = new TextField(m_fieldBox);
        m_paswordfield->setObjectName(QStringLiteral("paswordfield"));
        // Secure entry hides the typed password.
        m_paswordfield->setSecureTextEntry(true);
    }
    return m_paswordfield;
}

void BindAlert::layoutTitle()
{
    // The heading keeps its natural size, centred over the card, whatever text show() gives it.
    const QSize size = m_title->sizeHint();
    // Centred against alertview()'s width at the fixed top offset.
    m_title->setGeometry(
        QRectF(alertview()->width() / 2.0 - size.width() / 2.0, kTitleTop, size.width(), size.height())
            .toRect());
}

void BindAlert::show(const QString &text)
{
    m_title->setText(text);
    // Laid out again because the new text changes the size hint.
    layoutTitle();
    PopupView::show();
}

void BindAlert::nextaction()
{
    const QString username = usernamefield()->text();
    const QString password = paswordfield()->text();
    // An empty field shows an info message and keeps the dialog open.
    if (username.isEmpty() || password.isEmpty()) {
        KQHUDShowInfo(QStringLiteral("输入框不能为空"));
        return;
    }
    // With no block set, the dialog also stays open.
    if (!m_bindblock)
        return;
    // The block may open another dialog or start a request; this one closes afterwards either way.
    const BindBlock block = m_bindblock;
    block(username, password);
    dismiss();
}

void BindAlert::setip()
{
    if (!m_setipblock)
        return;
    // Copied before the call, as in nextaction. The dialog closes only when a block is set.
    const SetIpBlock block = m_setipblock;
    block();
    dismiss();
}
