/*
 * Builds and runs the server-address dialog. The constructor measures sizes for the device kind,
 * and loadCardContent lays out a title, three framed text rows and a two-button bar from those
 * sizes. shureaction stops at the first empty field with a short overlay message. Otherwise it
 * builds the login form and URL from the typed values, takes the root screen's view, closes the
 * dialog and sends a login request whose success stores the address. The spinner on the root view
 * is held weakly, so each callback checks that it still exists.
 */
#include "push/UpIpAlert.h"

#include "category/UILabelExtension.h"
#include "common/ServerLogin.h"
#include "common/SvUDIDTools.h"
#include "network/ApiUrls.h"
#include "network/NetworkModel.h"
#include "platform/system/Device.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/ViewProgressHUD.h"
#include "platform/widgets/Window.h"

#include <QLabel>

namespace {

const QColor kGrey234(234, 234, 234);
const QString kNotReachable = QStringLiteral("没有可用网络，请在设置中开启网络");

View *line(QWidget *parent, const QRect &frame)
{
    auto *view = new View(parent);
    view->setBackgroundColor(kGrey234);
    view->setGeometry(frame);
    return view;
}

Button *barButton(QWidget *parent, const QString &title, const QFont &font)
{
    auto *button = new Button(parent);
    button->setTitle(title, Button::Normal);
    button->setTitleColor(Qt::black, Button::Normal);
    button->setTitleFont(font);
    return button;
}

} // namespace

UpIpAlert::UpIpAlert(QWidget *parent) : PopupView(parent)
{
    setObjectName(QStringLiteral("UpIpAlert"));
    // measure() comes first so that m_rect and the heights are already set when the card is built.
    measure();
    loadview();
}

QWidget *UpIpAlert::topView() const
{
    Window *window = Window::keyWindow();
    // Without a key window the result is null, and neither the message overlay nor the login
    // spinner is shown.
    return window ? window->firstSubview() : nullptr;
}

void UpIpAlert::measure()
{
    // Phone sizes scale design values from a 375×667 screen to the current one. For example, on
    // 414×896 the card is 414*230/375 = 253.92 → 253 wide and 896*195/667 = 261.95 → 261 high,
    // with rows of 47.
    if (Device::isPhone()) {
        const qreal sw = Screen::width();
        const qreal sh = Screen::height();
        // Cut towards zero, as the integers they are stored in.
        m_rect = QRect(0, 0, int(sw * 230 / 375), int(sh * 195 / 667));
        m_oneheight = int(sh * 35 / 667);
        m_jian = int(sw * 5 / 375);
        m_btnheight = int(sh * 40 / 667);
        m_myfont = Font::systemFontOfSize(14);
    } else {
        // Other devices get fixed sizes, whatever the screen.
        m_rect = QRect(0, 0, 300, 250);
        m_oneheight = 40;
        m_jian = 10;
        m_btnheight = 45;
        m_myfont = Font::systemFontOfSize(16);
    }
}

QSizeF UpIpAlert::cardSize() const
{
    return QSizeF(m_rect.size());
}

TextField *UpIpAlert::addRow(View *card, int y, const QString &name, const QString &placeholder)
{
    auto *row = new ImageView(card);
    row->setObjectName(name + QStringLiteral("Row"));
    row->setImage(Image::named(QStringLiteral("edit.png")));
    // The row is the card less 15 points on each side, and the field sits 5 points inside it: a
    // 253-wide card gives a 223-wide row and a 213-wide field.
    row->setGeometry(15, y, card->width() - 30, m_oneheight);
    auto *field = new TextField(row);
    field->setObjectName(name);
    field->setGeometry(5, 0, row->width() - 10, row->height());
    field->setPlaceholderText(placeholder);
    field->setFont(m_myfont);
    field->setReturnKeyType(TextField::ReturnKeyType::Done);
    // Return gives up the keyboard.
    connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
    return field;
}

void UpIpAlert::loadCardContent(View *card)
{
    card->setCornerRadius(4);
    // The rows stack under the title with 5-point gaps and the bar sits at the bottom. On 375×667
    // (row 35, bar 40, height 195) the rows start at 35, 75 and 115, the last one ends at 150, and
    // the bar starts at 155.
    const int w = card->width();
    const int h = card->height();
    const int row = m_oneheight;
    const int bar = m_btnheight;

    QLabel *title =
        UILabelExtension::labelWithText(QStringLiteral("*服务器地址*"), m_myfont, QColor(255, 0, 0), card);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, w, row);

    m_ipaddress =
        addRow(card, row, QStringLiteral("ipaddress"), QStringLiteral("服务器地址,如192.168.1.100:81"));
    m_myname = addRow(card, 2 * row + 5, QStringLiteral("myname"), QStringLiteral("请输入工号"));
    m_password = addRow(card, 3 * row + 10, QStringLiteral("password"), QStringLiteral("请输入密码"));
    m_password->setSecureTextEntry(true);
    // Both ask for the keyboard in turn: the staff number has it.
    m_ipaddress->setFocus(Qt::OtherFocusReason);
    m_myname->setFocus(Qt::OtherFocusReason);

    Button *confirm = barButton(card, QStringLiteral("确定"), m_myfont);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setGeometry(w / 2, h - bar, w / 2, bar);
    connect(confirm, &Button::clicked, this, &UpIpAlert::shureaction);
    Button *cancel = barButton(card, QStringLiteral("取消"), m_myfont);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(0, h - bar, w / 2, bar);
    connect(cancel, &Button::clicked, this, &UpIpAlert::cancelaction);
    // The dividers are made after the buttons, so they draw above them: one along the bar's top
    // edge and one between the halves.
    line(card, QRect(0, h - bar, w, 1))->setObjectName(QStringLiteral("barDivider"));
    line(card, QRect(w / 2, h - bar, 1, bar))->setObjectName(QStringLiteral("buttonDivider"));
}

void UpIpAlert::cancelaction()
{
    dismiss();
}

void UpIpAlert::showMessage(const QString &text) const
{
    QWidget *top = topView();
    if (!top)
        return;
    ViewProgressHUD *hud = ViewProgressHUD::showHUDAddedTo(top, true);
    hud->setMode(ViewProgressHUD::Mode::Text);
    hud->setLabelText(text);
    hud->hideAnimated(true, kMessageMs);
}

void UpIpAlert::shureaction()
{
    // Fields are checked in row order, so only the first empty one is reported; text of spaces
    // alone counts as filled.
    if (m_ipaddress->text().isEmpty()) {
        showMessage(QStringLiteral("请输入服务器地址"));
        return;
    }
    if (m_myname->text().isEmpty()) {
        showMessage(QStringLiteral("请输入工号"));
        return;
    }
    if (m_password->text().isEmpty()) {
        showMessage(QStringLiteral("请输入密码"));
        return;
    }

    const QString address = m_ipaddress->text();
    const QVariantMap form = ServerLogin::loginForm(m_myname->text(), m_password->text());
    const QString url = ServerLogin::serverUrl(address, QLatin1String(ApiLoginPad));
    // top is taken before dismiss() so the spinner lands on the root view rather than the closing
    // dialog. Without it the dialog still closes but no request is sent.
    QWidget *top = topView();
    dismiss();
    if (!top)
        return;
    // Owned by the root screen's view; gone with it.
    QPointer<ViewProgressHUD> spinner = ViewProgressHUD::showHUDAddedTo(top, true);

    NetworkModel *model = NetworkModel::sharedNetworkModel();
    // A request refused for want of network ends in no callback: the spinner must end here.
    if (model->networkStats() == 0) {
        spinner->setMode(ViewProgressHUD::Mode::Text);
        spinner->setLabelText(kNotReachable);
        spinner->hideAnimated(true, kMessageMs);
        return;
    }
    // The address is checked by logging in against it, and kept only when that succeeds.
    model->ZeqhttpRequest(
        1, form, url, false, false,
        [spinner, address](const QJsonValue &, const NetworkModel::Dictionary &) {
            // The success callback uses its own copy of the address, not the field, so it needs
            // nothing from the dismissed dialog.
            SvUDIDTools::setSocketAddress(address);
            if (spinner)
                spinner->hideAnimated(true);
        },
        [spinner](qint64, const QString &msg, const NetworkModel::Dictionary &) {
            if (!spinner)
                return;
            // A failure without text just ends the spinner; with text it shows that text for
            // kMessageMs.
            if (msg.isEmpty()) {
                spinner->hideAnimated(true);
                return;
            }
            spinner->setMode(ViewProgressHUD::Mode::Text);
            spinner->setLabelText(msg);
            spinner->hideAnimated(true, kMessageMs);
        });
}
