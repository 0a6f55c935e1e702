/*
 * Builds the card of the server-address dialog and runs its confirm step. The constructor names
 * the object and calls loadview(). cardSize and loadCardContent are the overrides that give the
 * card its size and its contents. Each of the three field getters creates its field on first use
 * through makeField, so loadCardContent and nextaction work on the same widgets. "确定" calls
 * nextaction, which needs text in every field before it hands the texts to the stored block and
 * dismisses. "取消" only dismisses.
 */
#include "common/SetIPAlert.h"

#include "base/KQHUDTool.h"
#include "category/UIButtonExtension.h"
#include "category/UILabelExtension.h"
#include "platform/system/Device.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/View.h"

#include <QLabel>

namespace {

// Colour of the title text and of both button titles.
const QColor kGrey51(51, 51, 51);
// Colour of the field box's border.
const QColor kGrey234(234, 234, 234);

} // namespace

SetIPAlert::SetIPAlert(QWidget *parent) : PopupView(parent)
{
    setObjectName(QStringLiteral("SetIPAlert"));
    loadview();
}

QSizeF SetIPAlert::cardSize() const
{
    return QSizeF(Screen::w(300, 360), Screen::h(230, 275));
}

// Creates the field only while the slot is null and writes it back through the reference, so the
// member keeps it. Later calls return the same widget and do not style it again. The field has no
// parent here; loadCardContent later moves it into the field box.
TextField *SetIPAlert::makeField(TextField *&slot, const QString &name, const QString &placeholder)
{
    if (!slot) {
        slot = new TextField;
        slot->setObjectName(name);
        applyFieldLook(slot, placeholder);
    }
    return slot;
}

TextField *SetIPAlert::iptextfield()
{
    return makeField(m_iptextfield, QStringLiteral("iptextfield"),
                     QStringLiteral("服务器地址,如192.168.1.100：81"));
}

TextField *SetIPAlert::usernamefield()
{
    return makeField(m_usernamefield, QStringLiteral("usernamefield"), QStringLiteral("请输入工号"));
}

TextField *SetIPAlert::paswordfield()
{
    // Checked before makeField fills the slot, so secure entry is set once, on creation only.
    const bool fresh = !m_paswordfield;
    TextField *field =
        makeField(m_paswordfield, QStringLiteral("paswordfield"), QStringLiteral("请输入密码"));
    if (fresh)
        field->setSecureTextEntry(true);
    return field;
}

void SetIPAlert::loadCardContent(View *card)
{
    const qreal cw = card->width();
    const qreal ch = card->height();

    QLabel *title = UILabelExtension::labelWithText(QStringLiteral("设置服务器地址"),
                                                    Font::systemFontOfSize(15), kGrey51, card);
    title->setObjectName(QStringLiteral("titleLabel"));
    // The title keeps its natural size and is centred across the card: on a card 300 wide, a label
    // 120 wide starts at x 90.
    const QSize titleSize = title->sizeHint();
    title->setGeometry(int((cw - titleSize.width()) / 2), 15, titleSize.width(), titleSize.height());

    const qreal inset = Screen::w(15);
    const qreal rowHeight = Screen::h(40, 50);
    auto *box = new View(card);
    box->setObjectName(QStringLiteral("fieldBox"));
    box->setBorder(Screen::hairline(), kGrey234);
    box->setCornerRadius(4);
    box->setClipsToBounds(true);
    // QRect::bottom() is top + height - 1, so the + 1 gives the first row below the label; the box
    // then starts Screen::h(15) lower.
    box->setGeometry(
        QRectF(inset, title->geometry().bottom() + 1 + Screen::h(15), cw - 2 * inset, Screen::h(120, 150))
            .toRect());
    const qreal bw = box->width();

    // The order here is the row order from top to bottom: address, job number, password. These
    // calls create any field not yet made.
    TextField *fields[] = {iptextfield(), usernamefield(), paswordfield()};
    for (int i = 0; i < 3; ++i) {
        // Reparented into the box, so the box's rounded, clipped border frames all three rows.
        fields[i]->setParent(box);
        fields[i]->setGeometry(QRectF(0, i * rowHeight, bw, rowHeight).toRect());
    }
    const qreal hairline = Screen::hairline();
    // The dividers sit on the row boundaries, at rowHeight and 2 * rowHeight.
    addHairline(box, QStringLiteral("fieldDivider1"), QRectF(0, rowHeight, bw, hairline));
    addHairline(box, QStringLiteral("fieldDivider2"), QRectF(0, 2 * rowHeight, bw, hairline));

    const qreal barHeight = Screen::h(45, 50);
    auto *bar = new QWidget(card);
    bar->setObjectName(QStringLiteral("buttonBar"));
    // The bar is pinned to the card's bottom edge: its top is ch - barHeight.
    bar->setGeometry(QRectF(0, ch - barHeight, cw, barHeight).toRect());

    Button *cancel = UIButtonExtension::buttonWithTitle(
        QStringLiteral("取消"), QString(), this, [this] { dismiss(); }, bar);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    Button *confirm = UIButtonExtension::buttonWithTitle(
        QStringLiteral("确定"), QString(), this, [this] { nextaction(); }, bar);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    for (Button *button : {cancel, confirm}) {
        button->setBackgroundColor(Qt::white);
        button->setTitleColor(kGrey51, Button::Normal);
    }
    // Confirm takes the remainder, so an odd width is covered exactly: with a width of 301, cancel
    // is 150 and confirm is 151.
    const int half = int(cw / 2);
    cancel->setGeometry(0, 0, half, bar->height());
    confirm->setGeometry(half, 0, bar->width() - half, bar->height());
    addHairline(bar, QStringLiteral("barDivider"), QRectF(0, 0, cw, hairline));
    // Centred on cw / 2 by moving half a hairline to the left.
    addHairline(bar, QStringLiteral("buttonDivider"), QRectF(cw / 2 - hairline / 2, 0, hairline, barHeight));
}

void SetIPAlert::nextaction()
{
    // isEmpty only, so a field that holds just spaces passes this check.
    if (iptextfield()->text().isEmpty() || usernamefield()->text().isEmpty() ||
        paswordfield()->text().isEmpty()) {
        KQHUDShowInfo(QStringLiteral("输入框不能为空"));
        return;
    }
    // With no block set, a valid tap does nothing and the dialog stays open.
    if (!m_shureipblock)
        return;
    // Copied: the caller's block may replace the completion or start other work on this dialog.
    const ShureipBlock block = m_shureipblock;
    block(iptextfield()->text(), usernamefield()->text(), paswordfield()->text());
    // Runs only after the block has returned.
    dismiss();
}
