/*
 * Runs the inspection login screen. viewDidLoad builds a background and a rounded panel with the
 * two lazily made fields and a separator. It adds the login, settings and back buttons and fills
 * in the stored staff number; layoutSubviews places everything and reruns on every resize.
 * kq_bindViewModel enables login only while both fields hold text. nextaction posts the
 * credentials and pushes the work-order list, and setaction opens the address dialog.
 */
#include "workorders/LoginViewController.h"

#include "base/KQHUDTool.h"
#include "category/UIButtonExtension.h"
#include "common/ServerLogin.h"
#include "common/SetIPAlert.h"
#include "common/SvUDIDTools.h"
#include "network/ApiUrls.h"
#include "platform/reactive/CombineLatest.h"
#include "platform/reactive/TextSignal.h"
#include "platform/system/Device.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/HairlineView.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/View.h"
#include "workorders/OrderListViewController.h"
#include "workorders/UserDatas.h"

#include <QPointer>

namespace {

const QColor kLoginRed(222, 0, 43);
const QColor kGrey234(234, 234, 234);
const QColor kPlaceholder(180, 180, 180);

} // namespace

// Creates the field in slot on the first call and returns that same field afterwards. The setup
// here therefore runs once per field, and the accessors work before or after viewDidLoad.
TextField *LoginViewController::makeField(TextField *&slot, const QString &name, const QString &placeholder)
{
    if (!slot) {
        slot = new TextField(this);
        slot->setObjectName(name);
        slot->setPlaceholderText(placeholder);
        slot->setPlaceholderColor(kPlaceholder);
        slot->setFont(Font::systemFontOfSize(16));
        slot->setReturnKeyType(TextField::ReturnKeyType::Done);
    }
    return slot;
}

TextField *LoginViewController::username()
{
    return makeField(m_username, QStringLiteral("username"), QStringLiteral("请输入工号"));
}

TextField *LoginViewController::password()
{
    const bool fresh = !m_password;
    TextField *field = makeField(m_password, QStringLiteral("password"), QStringLiteral("请输入密码"));
    // Secure entry is set only when this call made the field, like the rest of its setup.
    if (fresh)
        field->setSecureTextEntry(true);
    return field;
}

void LoginViewController::viewDidLoad()
{
    KQViewController::viewDidLoad();

    m_background = new ImageView(this);
    m_background->setObjectName(QStringLiteral("logbag"));
    m_background->setImage(Image::named(QStringLiteral("logbag")));

    m_panel = new View(this);
    m_panel->setObjectName(QStringLiteral("loginPanel"));
    m_panel->setBackgroundColor(Qt::white);
    m_panel->setCornerRadius(5);
    m_panel->setClipsToBounds(true);
    m_panel->setBorder(Screen::hairline(), kGrey234);

    // The text starts W x 10/375 in on both kinds of device.
    const qreal padding = Screen::width() * 10 / 375;
    // The accessors reuse fields made earlier and move them into the panel. Padding example: a
    // 375-wide screen gives 10, and a 414-wide one gives 11.04, rounded to 11 in
    // setTextFieldLeftPadding.
    for (TextField *field : {username(), password()}) {
        field->setParent(m_panel);
        setTextFieldLeftPadding(field, padding);
    }

    m_separator = new HairlineView(m_panel);
    m_separator->setObjectName(QStringLiteral("separator"));
    m_separator->setBackgroundColor(kGrey234);

    m_nextbtn = UIButtonExtension::buttonWithTitle(
        QStringLiteral("登  录"), QString(), this, [this] { nextaction(); }, this);
    m_nextbtn->setObjectName(QStringLiteral("nextbtn"));
    m_nextbtn->setBackgroundColor(kLoginRed);

    m_setbtn = new Button(this);
    m_setbtn->setObjectName(QStringLiteral("setbtn"));
    m_setbtn->setBackgroundImage(Image::named(QStringLiteral("banzi.png")), Button::Normal);
    connect(m_setbtn, &Button::clicked, this, [this] { setaction(m_setbtn); });

    m_backbtn = new Button(this);
    m_backbtn->setObjectName(QStringLiteral("backbtn"));
    m_backbtn->setBackgroundImage(Image::named(QStringLiteral("backicon")), Button::Normal);
    connect(m_backbtn, &Button::clicked, this, [this] { backaction(); });

    // Only the staff number is filled in from a stored account.
    if (const std::shared_ptr<UserDatas> account = UserDatas::sharedMemory())
        username()->setText(account->username().toString());

    // One layout pass now: layoutSubviews ignores resize events that arrive before the widgets
    // exist.
    layoutSubviews();
}

void LoginViewController::backaction()
{
    // Does nothing when the screen is not in a navigation stack.
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void LoginViewController::setTextFieldLeftPadding(TextField *textField, qreal width)
{
    auto *padding = new QWidget;
    // The height is the field's height at this moment; only the width sets the indent.
    padding->resize(qRound(width), textField->height());
    textField->setLeftView(padding);
    textField->setLeftViewMode(TextField::ViewMode::Always);
}

void LoginViewController::kq_bindViewModel()
{
    // Needs m_nextbtn from viewDidLoad, since the button is captured when binding. Example: "A01"
    // and "" give false, so the button is disabled and grey; two filled fields give true, enabled
    // and red.
    combineLatest<QString>({textSignal(username()), textSignal(password())})
        .map([](const QList<QString> &texts) { return !texts.at(0).isEmpty() && !texts.at(1).isEmpty(); })
        .subscribeNext(m_nextbtn, [button = m_nextbtn](const bool &filled) {
            button->setEnabled(filled);
            button->setBackgroundColor(filled ? kLoginRed : kGrey234);
        });
}

void LoginViewController::setaction(Button *sender)
{
    Q_UNUSED(sender);
    // The dialog is shown before its confirm block is set; the block only passes on the entered
    // address and credentials to the server check.
    auto *alert = KQView::init<SetIPAlert>();
    alert->show();
    // Nothing of this screen is referred to: the check completes also when the screen is gone.
    alert->setShureipblock([](const QString &address, const QString &username, const QString &password) {
        ServerLogin::checkServerAddress(address, username, password);
    });
}

void LoginViewController::nextaction()
{
    const QString address = SvUDIDTools::getSocketAddress();
    // No request is sent without a stored server address; the user is told to set one first.
    if (address.isEmpty()) {
        KQHUDShowInfo(QStringLiteral("请先设置服务器地址"));
        return;
    }
    // A reply arriving after the screen has gone still stores the account; only the push needs it.
    QPointer<LoginViewController> weak(this);
    ServerLogin::post(ServerLogin::loginForm(username()->text(), password()->text()),
                      ServerLogin::serverUrl(address, QLatin1String(ApiLoginInspection)),
                      [weak](const NetworkModel::Dictionary &dictionary) {
                          // Saves the "responseData" field, or an undefined value when the reply
                          // has no dictionary, then pushes the list only if the screen still
                          // exists.
                          UserDatas::sharedMemory()->saveLogin(
                              dictionary ? dictionary->value(QStringLiteral("responseData")) : QJsonValue());
                          if (weak)
                              weak->pushOrderList();
                      });
}

void LoginViewController::pushOrderList()
{
    // The one place the work-order list is opened from, animated, over this screen, which keeps its
    // fields as they are. Every login makes a new list with a new view model.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ViewController::make<OrderListViewController>(), true);
}

void LoginViewController::resizeEvent(QResizeEvent *event)
{
    KQViewController::resizeEvent(event);
    layoutSubviews();
}

void LoginViewController::layoutSubviews()
{
    // m_background is the first widget viewDidLoad makes, so while it is null none of the others
    // exist yet.
    if (!m_background)
        return;
    const qreal width = this->width();
    const qreal height = this->height();
    m_background->setGeometry(rect());

    const QSizeF panel(Screen::w(280, 330), Screen::h(90, 100));
    const QRectF panelFrame((width - panel.width()) / 2, (height - panel.height()) / 2, panel.width(),
                            panel.height());
    m_panel->setGeometry(panelFrame.toRect());
    const qreal half = panel.height() / 2;
    m_username->setGeometry(QRectF(0, 0, panel.width(), half).toRect());
    // The password field takes whatever remains below the half, so the two fields fill the panel
    // height exactly; the separator is centred on that seam.
    m_password->setGeometry(QRectF(0, half, panel.width(), panel.height() - half).toRect());
    const qreal line = Screen::hairline();
    m_separator->setLineFrame(QRectF(0, half - line / 2, panel.width(), line));

    // The gap scales with screen height: 15 at 667, about 18 on an 800-tall screen.
    const qreal gap = Screen::height() * 15 / 667;
    m_nextbtn->setGeometry(
        QRectF(panelFrame.left(), panelFrame.bottom() + gap, panel.width(), half).toRect());

    const qreal setSide = Screen::w(40, 50);
    // The settings button keeps a fixed 20-point inset from the top left; the back button sits at
    // the bottom left, its bottom Screen::h(15) above the bottom edge.
    m_setbtn->setGeometry(QRectF(20, 20, setSide, setSide).toRect());

    const qreal backSide = Screen::w(30, 40);
    m_backbtn->setGeometry(
        QRectF(Screen::w(15), height - Screen::h(15) - backSide, backSide, backSide).toRect());
}
