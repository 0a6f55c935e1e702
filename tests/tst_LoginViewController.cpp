#include "common/LZNavigationController.h"
#include "common/SetIPAlert.h"
#include "common/SvUDIDTools.h"
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "network/NetworkModel.h"
#include "platform/system/KeyedArchiver.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/HairlineView.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/View.h"
#include "platform/widgets/Window.h"
#include "support/TestSupport.h"
#include "workorders/LoginViewController.h"
#include "workorders/OrderListViewController.h"
#include "workorders/UserDatas.h"

#include <QFile>
#include <QJsonObject>

using namespace TestSupport;
using Reply = HttpStandIn::Reply;
using Request = HttpStandIn::Request;

// Registers Reply as a metatype so it can be a QTest data column, as in addColumn<Reply> and
// QFETCH(Reply, reply) below.
Q_DECLARE_METATYPE(HttpStandIn::Reply)

namespace {

// Path the login button posts to; requests(kLoginPath) counts only these and ignores the
// work-order list request that may follow a login.
const QString kLoginPath = QStringLiteral("/4s/login_in_zj.json");
// Path the address dialog's confirm button posts its staff number and password to, as checked in
// addressDialogStoresOnlyACheckedAddress.
const QString kAdvisorPath = QStringLiteral("/4s/login_in4mob.json");
// Background of the login button while it is enabled; kGrey is its disabled background and also
// the panel border and separator colour.
const QColor kRed(222, 0, 43);
const QColor kGrey(234, 234, 234);
// Upper-case MD5 digests, worked out apart from the application.
const QString kDigest123456 = QStringLiteral("E10ADC3949BA59ABBE56E057F20F883E");
// Digest for the password of three spaces, which shows the password is hashed exactly as typed,
// without trimming.
const QString kDigestThreeSpaces = QStringLiteral("628631F07321B22D8C176C200C855E1B");

// Builds the responseData object a scripted reply carries; userid is a QJsonValue so tests can
// pass a JSON number such as 1001 and check it stays a number.
QJsonObject account(const QJsonValue &userid, const QString &username, const QString &realName)
{
    return {{"userid", userid}, {"username", username}, {"realName", realName}};
}

// Joins the store's three values with '|', so 1001, "8001-s" and a real name give
// "1001|8001-s|<name>", and a cleared store gives "||".
QString shown(const UserDatas &a)
{
    return QStringLiteral("%1|%2|%3")
        .arg(a.userid().toString(), a.username().toString(), a.realName().toString());
}

// Reads the archive file whole, or gives an empty array if it cannot be opened; tests compare
// these bytes before and after to prove a failed request left the archive unchanged.
QByteArray archiveBytes()
{
    QFile file(UserDatas::archivePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares frames through nearFrame rather than exact equality, and the failure message starts
// with the text of the actual expression so the failing widget is named.
#define COMPARE_FRAME(actual, expected)                                                                      \
    QVERIFY2(nearFrame(actual, expected),                                                                    \
             qPrintable(QStringLiteral(#actual ": ") + frameMismatch(actual, expected)))

// The address dialogs over the window, once they have popped in.
QList<SetIPAlert *> dialogs(QWidget *window)
{
    // Only dialogs that are visible and no longer popping in are returned, so a wait for exactly
    // one yields a dialog that is ready to be typed into.
    QList<SetIPAlert *> out;
    for (SetIPAlert *dialog : window->findChildren<SetIPAlert *>())
        if (dialog->isVisible() && !dialog->isPopping())
            out.append(dialog);
    return out;
}

} // namespace

class tst_LoginViewController : public QObject
{
    Q_OBJECT

    HttpStandIn *m_http = nullptr;

    // The login screen, opened from the home screen's inspection entry.
    LoginViewController *open(AppHarness &app)
    {
        // The result is deliberately unused: the wait only gives the network model up to waitFor's
        // limit to report state 2 before the entry is tapped, and the test goes on either way.
        [[maybe_unused]] const bool reachable =
            waitFor([] { return NetworkModel::sharedNetworkModel()->networkStats() == 2; });
        tap(find<Button>(app.window(), QStringLiteral("inspectionEntry")));
        LoginViewController *screen = nullptr;
        // Waits until a LoginViewController is on top and no push animation is running; on timeout
        // it returns nullptr, which every caller rejects with QVERIFY(screen).
        const bool shown = waitFor([&] {
            screen = qobject_cast<LoginViewController *>(app.navigation()->topViewController());
            return screen && !app.navigation()->isTransitioning();
        });
        return shown ? screen : nullptr;
    }

    // Clears both fields first so the typed text replaces whatever is there, such as a staff
    // number prefilled from the stored account.
    void fill(LoginViewController *screen, const QString &username, const QString &password)
    {
        screen->username()->clear();
        screen->password()->clear();
        type(screen->username(), username);
        type(screen->password(), password);
    }

    // Waits for the HUD to settle after a request: loading first, then hidden (success) or a toast.
    static bool requestEnded()
    {
        // Also returns true at once when no request ever showed the loading HUD, which is why
        // tests that send nothing can call it safely.
        return waitFor([] { return hudForm() != ProgressHUD::Form::Loading; }, 15000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        useWiredNetwork();
        m_http = new HttpStandIn(this);
        QVERIFY2(m_http->listen(QHostAddress(QStringLiteral("127.0.0.131"))),
                 qPrintable(m_http->errorString()));
    }

    void init()
    {
        m_http->clearScripts();
        m_http->clearRequests();
        SvUDIDTools::setSocketAddress(m_http->serverAddress());
        // Saving a null value empties the stored account, so no staff number is prefilled unless a
        // test stores one itself.
        UserDatas::sharedMemory()->saveLogin(QJsonValue());
        KQHUDDismiss();
    }

    void cleanup() { KQHUDDismiss(); }

    // Home screen plus login screen gives two controllers; the bar is hidden only while the login
    // screen is on top.
    void inspectionEntryOpensTheLoginWithoutBar()
    {
        AppHarness app;
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        QCOMPARE(app.navigation()->viewControllers().size(), 2);
        QVERIFY(app.navigation()->isNavigationBarHidden());

        // Another screen over it brings the bar back; coming back hides it again.
        app.navigation()->pushViewController(ViewController::make<KQViewController>(), false);
        QVERIFY(!app.navigation()->isNavigationBarHidden());
        app.navigation()->popViewControllerAnimated(false);
        QVERIFY(app.navigation()->isNavigationBarHidden());

        // The screen's own back button pops back to the home screen alone.
        tap(find<Button>(screen, QStringLiteral("backbtn")));
        QVERIFY(waitFor([&] {
            return app.navigation()->viewControllers().size() == 1 && !app.navigation()->isTransitioning();
        }));
    }

    // The separator between the fields is one device pixel high on every screen scale, in the middle
    // of the panel.
    void separatorIsOnePixel_data() { addDeviceScaleRows(); }
    // Half the panel height is 45 on a phone and 50 on a pad. At scale 3 the line must be 1/3 high
    // and its centre within 1/6 of 45; the pixel check counts exactly one grey row in a column 5
    // points inside the right edge.
    void separatorIsOnePixel()
    {
        QFETCH(bool, phone);
        QFETCH(qreal, scale);
        Device::Profile profile = phone ? Device::phone() : Device::pad();
        profile.scale = scale;
        AppHarness app(profile);
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        auto *panel = find<View>(screen, "loginPanel");
        auto *separator = find<HairlineView>(panel, "separator");
        QVERIFY(separator);
        const qreal half = (phone ? 90.0 : 100.0) / 2; // the panel is 90 or 100 high on these screens
        const QRectF line = separator->lineFrame();
        QCOMPARE(line.height(), 1 / scale);
        QCOMPARE(line.width(), qreal(panel->width()));
        // Centred to the nearest device pixel.
        QVERIFY2(qAbs(line.center().y() - half) <= 0.5 / scale + 1e-9,
                 qPrintable(QString::number(line.top())));
        // Drawn as that screen shows it: one row of grey pixels across the middle of the panel.
        QCOMPARE(pixelsInColumn(panel, scale, panel->width() - 5, half - 3, half + 3, kGrey), 1);
    }

    void layout_data() { addDeviceRows(); }
    // Expected frames come from a 375x667 phone or a 768x1024 pad. The phone panel is 280x90,
    // centred at (47.5, 288.5); the pad panel is 330x100 at (219, 462).
    void layout()
    {
        QFETCH(bool, phone);
        AppHarness app(phone ? Device::phone() : Device::pad());
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        const qreal W = phone ? 375 : 768;
        const qreal H = phone ? 667 : 1024;

        COMPARE_FRAME(frameIn(find<ImageView>(screen, "logbag")), QRectF(0, 0, W, H));
        auto *panel = find<View>(screen, "loginPanel");
        const QSizeF size =
            phone ? QSizeF(W * 280 / 375, H * 90 / 667) : QSizeF(W * 330 / 768, H * 100 / 1024);
        const QRectF panelFrame((W - size.width()) / 2, (H - size.height()) / 2, size.width(), size.height());
        COMPARE_FRAME(frameIn(panel), panelFrame);
        QCOMPARE(panel->backgroundColor(), QColor(Qt::white));
        QCOMPARE(panel->cornerRadius(), 5.0);
        QVERIFY(panel->clipsToBounds());
        // A 0.5-point border is one device pixel at scale 2.
        QCOMPARE(panel->borderWidth(), 0.5); // one pixel at scale 2
        QCOMPARE(panel->borderColor(), kGrey);

        const qreal half = size.height() / 2;
        // The two fields split the panel into equal halves, each 45 high on a phone, with the
        // 0.5-high separator centred on the seam at 44.75.
        COMPARE_FRAME(frameIn(screen->username(), panel), QRectF(0, 0, size.width(), half));
        COMPARE_FRAME(frameIn(screen->password(), panel), QRectF(0, half, size.width(), half));
        auto *separator = find<HairlineView>(panel, "separator");
        QVERIFY(separator);
        COMPARE_FRAME(separator->lineFrame(), QRectF(0, half - 0.25, size.width(), 0.5));
        QCOMPARE(separator->backgroundColor(), kGrey);

        const struct
        {
            TextField *field;
            QString placeholder;
        } fields[] = {{screen->username(), "请输入工号"}, {screen->password(), "请输入密码"}};
        for (const auto &[field, placeholder] : fields) {
            QCOMPARE(field->placeholderText(), placeholder);
            QCOMPARE(field->placeholderColor(), QColor(180, 180, 180));
            QCOMPARE(Font::pointSize(field->font()), Font::pointSize(Font::systemFontOfSize(16)));
            QCOMPARE(field->returnKeyType(), TextField::ReturnKeyType::Done);
            QVERIFY(field->leftView());
            QCOMPARE(field->leftViewMode(), TextField::ViewMode::Always);
            // The left padding view is W*10/375 wide on both devices, so 10 on a phone and about
            // 20.5 on a pad, with a tolerance of one point.
            QVERIFY(qAbs(field->leftView()->width() - W * 10 / 375) <= 1);
        }
        QVERIFY(!screen->username()->isSecureTextEntry());
        QVERIFY(screen->password()->isSecureTextEntry());

        Button *next = screen->nextbtn();
        QCOMPARE(next->objectName(), QStringLiteral("nextbtn"));
        QCOMPARE(next->title(), QStringLiteral("登  录"));
        QCOMPARE(next->titleColor(), QColor(Qt::white));
        // The button sits below the panel by H*15/667 and is as wide as the panel and half its
        // height: on a phone, top 378.5 + 15 = 393.5, size 280x45.
        COMPARE_FRAME(frameIn(next),
                      QRectF(panelFrame.left(), panelFrame.bottom() + H * 15 / 667, size.width(), half));

        const qreal setSide = phone ? W * 40 / 375 : W * 50 / 768;
        auto *setbtn = find<Button>(screen, "setbtn");
        // The settings button is fixed at (20, 20), 40 square on a phone and 50 on a pad.
        COMPARE_FRAME(frameIn(setbtn), QRectF(20, 20, setSide, setSide));
        QVERIFY(!setbtn->backgroundImage().isNull());
        const qreal backSide = phone ? W * 30 / 375 : W * 40 / 768;
        const qreal backLeft = phone ? W * 15 / 375 : W * 15 / 768;
        const qreal backBottom = phone ? H * 15 / 667 : H * 15 / 1024;
        auto *backbtn = find<Button>(screen, "backbtn");
        // The back button is pinned to the bottom left: on a phone 30 square at x 15 and y 667 -
        // 15 - 30 = 622, on a pad 40 square at y 969.
        COMPARE_FRAME(frameIn(backbtn), QRectF(backLeft, H - backBottom - backSide, backSide, backSide));
        QVERIFY(!backbtn->backgroundImage().isNull());

        // Screenshots record the empty and the filled screen for both devices.
        screenshot(app.window(), phone ? "login-phone" : "login-pad");
        type(screen->username(), QStringLiteral("8001"));
        type(screen->password(), QStringLiteral("123456"));
        screenshot(app.window(), phone ? "login-filled-phone" : "login-filled-pad");
    }

    void buttonFollowsBothFields_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        // The erase column exercises the button turning off again when a field becomes empty
        // through editing, not only through never being filled.
        QTest::addColumn<int>("erase"); // backspaces in the password field afterwards
        QTest::addColumn<bool>("enabled");
        // Whitespace-only text counts as filled, so " " and " " enable the button; "12" with two
        // backspaces is empty and disables it, while one backspace leaves "1" and keeps it
        // enabled.
        QTest::newRow("both empty") << ""
                                    << "" << 0 << false;
        QTest::newRow("staff number only") << "8001"
                                           << "" << 0 << false;
        QTest::newRow("password only") << ""
                                       << "1" << 0 << false;
        QTest::newRow("both") << "8001"
                              << "1" << 0 << true;
        QTest::newRow("spaces count") << " "
                                      << " " << 0 << true;
        QTest::newRow("password erased") << "8001"
                                         << "12" << 2 << false;
        QTest::newRow("password shortened") << "8001"
                                            << "12" << 1 << true;
    }
    void buttonFollowsBothFields()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(int, erase);
        QFETCH(bool, enabled);
        AppHarness app;
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        // The button starts disabled and grey before anything is typed, whatever the row.
        QVERIFY(!screen->nextbtn()->isEnabled());
        QCOMPARE(screen->nextbtn()->backgroundColor(), kGrey);

        type(screen->username(), username);
        type(screen->password(), password);
        for (int i = 0; i < erase; ++i)
            QTest::keyClick(screen->password(), Qt::Key_Backspace);
        QCOMPARE(screen->nextbtn()->isEnabled(), enabled);
        QCOMPARE(screen->nextbtn()->backgroundColor(), enabled ? kRed : kGrey);

        // The button is tapped even when disabled, to prove a disabled tap sends no request.
        tap(screen->nextbtn());
        if (enabled) {
            QVERIFY(waitFor([&] { return m_http->requests(kLoginPath).size() == 1; }, 30000));
        } else {
            // A busy machine can only make a wrongly sent request come later than this.
            QTest::qWait(200);
        }
        QVERIFY(requestEnded());
        QCOMPARE(m_http->requests(kLoginPath).size(), enabled ? 1 : 0);
    }

    void storedStaffNumberIsPrefilled_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QJsonValue("8001") << "8001";
        QTest::newRow("number") << QJsonValue(8002) << "8002";
        QTest::newRow("none") << QJsonValue() << "";
    }
    void storedStaffNumberIsPrefilled()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, shown);
        // The staff number is stored once as text and once as a JSON number; both must show as
        // plain text, and a missing one leaves the field empty.
        UserDatas::sharedMemory()->saveLogin(QJsonObject{{"userid", 1}, {"username", stored}});
        AppHarness app;
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        QCOMPARE(screen->username()->text(), shown);
        QCOMPARE(screen->password()->text(), QString());
        // The binding's first value already holds both fields: grey until a password is typed.
        QVERIFY(!screen->nextbtn()->isEnabled());
        QCOMPARE(screen->nextbtn()->backgroundColor(), kGrey);
        type(screen->password(), QStringLiteral("1"));
        // With a prefilled staff number, one typed password character is enough to enable the
        // button; with none stored, it stays disabled.
        QCOMPARE(screen->nextbtn()->isEnabled(), !shown.isEmpty());
    }

    void loginSendsTheFormAndStoresTheAccount_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");
        QTest::newRow("plain") << "8001"
                               << "123456" << kDigest123456;
        QTest::newRow("staff number with spaces") << " 8001 "
                                                  << "123456" << kDigest123456;
        QTest::newRow("password of spaces") << "8001"
                                            << "   " << kDigestThreeSpaces;
    }
    // Each row types its own staff number and password, but the server always answers with a
    // different account, so the test can tell stored server values from typed ones.
    void loginSendsTheFormAndStoresTheAccount()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, digest);
        // The server's account differs from what was typed: the store keeps what the server sent.
        m_http->script(kLoginPath, Reply::envelope(0, QStringLiteral("登录成功"),
                                                   {{"responseData", account(1001, "8001-s", "张伟")}}));
        AppHarness app;
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        fill(screen, username, password);
        QVERIFY(screen->nextbtn()->isEnabled());
        tap(screen->nextbtn());
        // The login succeeded once the store holds the server's account, not what was typed.
        QVERIFY(waitFor([&] { return shown(*UserDatas::sharedMemory()) == "1001|8001-s|张伟"; }));

        // One login; the list the next screen asks for may follow it.
        QCOMPARE(m_http->requests(kLoginPath).size(), 1);
        // init cleared recorded requests, so the first recorded request is the login itself. It is
        // a urlencoded POST with exactly two fields: the staff number as typed, spaces kept, and
        // the password digest.
        const Request request = m_http->requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, kLoginPath);
        QVERIFY(request.header("content-type").startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(request.fields.size(), 2);
        QCOMPARE(request.field("username"), username);
        QCOMPARE(request.field("password"), digest);

        // A number stays a number, in memory and in the archive.
        QCOMPARE(UserDatas::sharedMemory()->userid().typeId(), int(QMetaType::LongLong));
        const std::optional<KeyedArchiver::Object> stored = KeyedArchiver::unarchivedObject(archiveBytes());
        QVERIFY(stored);
        QCOMPARE(stored->value("userid"), QVariant(qint64(1001)));
        QCOMPARE(stored->value("username"), QVariant("8001-s"));
        QVERIFY(requestEnded());
        // Success hides the HUD without a toast and leaves both fields as typed.
        QCOMPARE(hudForm(), ProgressHUD::Form::None);
        QCOMPARE(screen->username()->text(), username);
        QCOMPARE(screen->password()->text(), password);

        // The work-order list opens over the login screen; its back button returns to it.
        QVERIFY(waitFor([&] {
            return qobject_cast<OrderListViewController *>(app.navigation()->topViewController()) &&
                   !app.navigation()->isTransitioning();
        }));
        // Home, login and work-order list make three controllers, and the list screen shows the
        // navigation bar again.
        QCOMPARE(app.navigation()->viewControllers().size(), 3);
        QVERIFY(!app.navigation()->isNavigationBarHidden());
        // Invoking the list's left bar button action directly pops back to this same login screen
        // instance.
        app.navigation()->topViewController()->navigationItem()->leftBarButtonItem().action();
        QVERIFY(waitFor([&] {
            return app.navigation()->topViewController() == screen && !app.navigation()->isTransitioning();
        }));

        // The next login screen shows the staff number the server returned.
        tap(find<Button>(screen, QStringLiteral("backbtn")));
        QVERIFY(waitFor([&] {
            return app.navigation()->viewControllers().size() == 1 && !app.navigation()->isTransitioning();
        }));
        // A freshly created login screen prefills the staff number from the stored server account.
        LoginViewController *again = open(app);
        QVERIFY(again && again != screen);
        QCOMPARE(again->username()->text(), QStringLiteral("8001-s"));
    }

    void loginAgainstTheStandInsAccounts()
    {
        AppHarness app;
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        fill(screen, QStringLiteral("8002"), QStringLiteral("123456"));
        tap(screen->nextbtn());
        QVERIFY(waitFor([&] { return shown(*UserDatas::sharedMemory()) == "1002|8002|李娜"; }));
    }

    void failureKeepsAccountAndFields_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("toast");
        // Each row pairs a failing reply with the toast it must produce: the server's own message
        // when it refuses, fixed texts for transport errors, non-JSON or status 500, and another
        // for a missing code.
        QTest::newRow("refused") << Reply::envelope(1, QStringLiteral("用户名或密码错误"))
                                 << "用户名或密码错误";
        QTest::newRow("not JSON") << Reply::raw("<html>oops</html>", "text/html") << "网络连接异常";
        QTest::newRow("server error") << Reply::json(QJsonObject{{"code", 0}}, 500) << "网络连接异常";
        QTest::newRow("no code") << Reply::json(QJsonObject{{"responseData", account(9, "x", "y")}})
                                 << "返回数据有误";
        QTest::newRow("connection dropped") << Reply::dropped() << "网络连接异常";
    }
    void failureKeepsAccountAndFields()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, toast);
        // An account is stored first so the test can show that a failure keeps it both in memory
        // and in the archive.
        UserDatas::sharedMemory()->saveLogin(account(1001, "8001", "张伟"));
        const QByteArray before = archiveBytes();
        m_http->script(kLoginPath, reply);
        AppHarness app;
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        fill(screen, QStringLiteral("8009"), QStringLiteral("pw"));
        tap(screen->nextbtn());
        QVERIFY(waitFor([] { return hudForm() == ProgressHUD::Form::Error; }, 15000));
        QCOMPARE(hudText(), toast);
        QCOMPARE(shown(*UserDatas::sharedMemory()), QStringLiteral("1001|8001|张伟"));
        QCOMPARE(archiveBytes(), before);
        // A failed login keeps both typed fields, stays on the login screen and leaves the button
        // enabled for a retry.
        QCOMPARE(screen->username()->text(), QStringLiteral("8009"));
        QCOMPARE(screen->password()->text(), QStringLiteral("pw"));
        QCOMPARE(app.navigation()->topViewController(), screen);
        QVERIFY(screen->nextbtn()->isEnabled());
    }

    // The service counts these as successes; none carries an account.
    void successWithoutResponseDataClearsTheAccount_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("envelope without responseData") << Reply::envelope(0, QStringLiteral("ok"));
        QTest::newRow("responseData null")
            << Reply::envelope(0, QStringLiteral("ok"), {{"responseData", QJsonValue()}});
        QTest::newRow("empty body") << Reply::raw("", "application/json");
    }
    void successWithoutResponseDataClearsTheAccount()
    {
        QFETCH(Reply, reply);
        // Only the password is typed: the stored account prefills staff number 8001, which enables
        // the button.
        UserDatas::sharedMemory()->saveLogin(account(1001, "8001", "张伟"));
        m_http->script(kLoginPath, reply);
        AppHarness app;
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        type(screen->password(), QStringLiteral("1"));
        tap(screen->nextbtn());
        // Each of these replies empties the account, and the archive file still exists but holds
        // no values.
        QVERIFY(waitFor([] { return shown(*UserDatas::sharedMemory()) == "||"; }));
        const std::optional<KeyedArchiver::Object> stored = KeyedArchiver::unarchivedObject(archiveBytes());
        QVERIFY(stored && stored->values.isEmpty());
    }

    void noAddressAsksForOne()
    {
        // With an empty server address, the tap must show an info HUD at once, checked without
        // waiting, and send no login.
        SvUDIDTools::setSocketAddress(QString());
        AppHarness app;
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        fill(screen, QStringLiteral("8001"), QStringLiteral("123456"));
        tap(screen->nextbtn());
        QCOMPARE(hudForm(), ProgressHUD::Form::Info);
        QCOMPARE(hudText(), QStringLiteral("请先设置服务器地址"));
        QTest::qWait(200);
        // (A list screen of an earlier login may still have its page request on the way.)
        QCOMPARE(m_http->requests(kLoginPath).size(), 0);
    }

    void returnKeyStartsNothing()
    {
        AppHarness app;
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        fill(screen, QStringLiteral("8001"), QStringLiteral("123456"));
        // Return or Enter in either field starts nothing: no login request and no HUD, even with
        // both fields filled.
        QTest::keyClick(screen->password(), Qt::Key_Return);
        QTest::keyClick(screen->username(), Qt::Key_Enter);
        QTest::qWait(300);
        QCOMPARE(m_http->requests(kLoginPath).size(), 0);
        QCOMPARE(hudForm(), ProgressHUD::Form::None);
    }

    void secondTapWhileLoggingInSendsNothing()
    {
        // The answer waits until the further taps are made, however slow the machine.
        m_http->script(
            kLoginPath,
            Reply::envelope(0, QStringLiteral("ok"), {{"responseData", account(1, "8001", "a")}}).held());
        AppHarness app;
        LoginViewController *screen = open(app);
        QVERIFY(screen);
        fill(screen, QStringLiteral("8001"), QStringLiteral("123456"));
        tap(screen->nextbtn());
        QVERIFY(waitFor([&] { return m_http->heldCount() == 1; }, 30000));
        tap(screen->nextbtn());
        tap(screen->nextbtn());
        m_http->releaseHeld();
        QVERIFY(waitFor([] { return shown(*UserDatas::sharedMemory()) == "1|8001|a"; }, 30000));
        QVERIFY(requestEnded());
        // Only one login request was recorded, so the extra taps made while logging in sent
        // nothing.
        QCOMPARE(m_http->requests(kLoginPath).size(), 1);
    }

    void replyAfterTheScreenIsGoneStillStoresTheAccount()
    {
        // The answer waits until the screen has gone, however slow the machine.
        m_http->script(
            kLoginPath,
            Reply::envelope(0, QStringLiteral("ok"), {{"responseData", account(2, "8002", "b")}}).held());
        AppHarness app;
        // QPointer turns null when the screen is deleted, which is how the test knows the screen
        // is gone before the reply is released.
        QPointer<LoginViewController> screen = open(app);
        QVERIFY(screen);
        fill(screen, QStringLiteral("8002"), QStringLiteral("123456"));
        tap(screen->nextbtn());
        QVERIFY(waitFor([&] { return m_http->heldCount() == 1; }, 30000));
        app.navigation()->popViewControllerAnimated(false);
        QVERIFY(waitFor([&] { return screen.isNull(); }));
        m_http->releaseHeld();
        // The reply still stores its account after the screen is deleted, but nothing is pushed:
        // only the home screen remains.
        QVERIFY(waitFor([] { return shown(*UserDatas::sharedMemory()) == "2|8002|b"; }, 30000));
        QCOMPARE(app.navigation()->viewControllers().size(), 1);
    }

    void addressDialogStoresOnlyACheckedAddress_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("screenGone");
        QTest::addColumn<bool>("stored");
        QTest::newRow("advisor login succeeds") << "123456" << false << true;
        QTest::newRow("advisor login refused") << "wrong" << false << false;
        QTest::newRow("succeeds after the screen is gone") << "123456" << true << true;
        QTest::newRow("refused after the screen is gone") << "wrong" << true << false;
    }
    void addressDialogStoresOnlyACheckedAddress()
    {
        QFETCH(QString, password);
        QFETCH(bool, screenGone);
        QFETCH(bool, stored);
        const QString previous = QStringLiteral("127.0.0.1:9");
        SvUDIDTools::setSocketAddress(previous);
        UserDatas::sharedMemory()->saveLogin(account(1001, "8001", "张伟"));
        const QByteArray archive = archiveBytes();
        // The answer waits until the screen has gone where the row asks for it, however slow the machine.
        m_http->script(kAdvisorPath,
                       [this](const Request &request) { return m_http->replies().reply(request).held(); });
        AppHarness app;
        QPointer<LoginViewController> screen = open(app);
        QVERIFY(screen);
        // A typed password in the login form shows later that the dialog leaves the screen's own
        // fields untouched.
        type(screen->password(), QStringLiteral("typed"));

        tap(find<Button>(screen, QStringLiteral("setbtn")));
        QVERIFY(waitFor([&] { return dialogs(app.window()).size() == 1; }, 30000));
        SetIPAlert *dialog = dialogs(app.window()).constFirst();
        const QString typed = m_http->serverAddress();
        type(dialog->iptextfield(), typed);
        type(dialog->usernamefield(), QStringLiteral("8002"));
        type(dialog->paswordfield(), password);
        tap(find<Button>(dialog, QStringLiteral("confirmButton")));
        QVERIFY(waitFor([&] { return m_http->heldCount() == 1; }, 30000));
        if (screenGone) {
            app.navigation()->popViewControllerAnimated(false);
            QVERIFY(waitFor([&] { return screen.isNull(); }));
        }
        m_http->releaseHeld();
        QVERIFY(requestEnded());

        const Request check = m_http->requests().constFirst();
        QCOMPARE(check.path, kAdvisorPath);
        QCOMPARE(check.field("username"), QStringLiteral("8002"));
        // The check posts the staff number and the upper-case digest of the dialog's password to
        // the advisor path.
        QCOMPARE(check.field("password"), SvUDIDTools::md532BitUpper(password));
        // The typed address replaces the previous one only on success; on refusal the previous
        // address stays, even if the screen was closed first.
        QCOMPARE(SvUDIDTools::getSocketAddress(), stored ? typed : previous);
        if (stored)
            QCOMPARE(hudForm(), ProgressHUD::Form::None); // no toast of its own
        else
            QCOMPARE(hudText(), QStringLiteral("用户名或密码错误"));
        // Not a login: no inspection request, the account and the fields untouched.
        QTest::qWait(200);
        QCOMPARE(m_http->requestCount(), 1);
        QCOMPARE(shown(*UserDatas::sharedMemory()), QStringLiteral("1001|8001|张伟"));
        QCOMPARE(archiveBytes(), archive);
        // Field checks are skipped when the screen is gone, because the pointer is then null.
        if (!screenGone) {
            QCOMPARE(screen->username()->text(), QStringLiteral("8001"));
            QCOMPARE(screen->password()->text(), QStringLiteral("typed"));
        }
    }
};

PADSIGN_TEST_MAIN(tst_LoginViewController)
#include "tst_LoginViewController.moc"
