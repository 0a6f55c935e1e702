#include "common/LZNavigationController.h"
#include "common/SetIPAlert.h"
#include "common/SvUDIDTools.h"
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "devserver/PushServer.h"
#include "network/NetworkModel.h"
#include "platform/input/SignatureView.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/Window.h"
#include "push/BindAlert.h"
#include "push/GWSocketViewController.h"
#include "push/PDFSignViewController.h"
#include "push/SignAlert.h"
#include "support/TestSupport.h"
#include "support/TimedInput.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QScopeGuard>

using namespace TestSupport;
using Reply = HttpStandIn::Reply;
using Request = HttpStandIn::Request;

namespace {

// HTTP on port 80 and the push port of one loopback address: the stored address is the bare host.
const QString kHost = QStringLiteral("127.0.9.2");
const QString kUsername = QStringLiteral("8001");
const QString kPassword = QStringLiteral("123456");
// MD5 of "123456", upper case.
const QString kDigest = QStringLiteral("E10ADC3949BA59ABBE56E057F20F883E");
// These are compared against Request::path; the upload's target also carries a jsessionid
// parameter, which is why the last case matches kSignPicPath by prefix only.
const QString kLoginPath = QStringLiteral("/4s/login_in4mob.json");
const QString kBindPath = QStringLiteral("/4s/workorder/bindpadinfo.json");
const QString kSignPicPath = QStringLiteral("/4s/settingmysignpic.json");

// Chooses how openCredentials reaches the shared BindAlert: the status button for Binding, three
// taps on the hidden button for OwnSignature. The dialog's title tells the two apart.
enum class Flow
{
    Binding,
    OwnSignature
};

// The dialogs of the type over the window, once they have popped in.
template <typename T> QList<T *> shown(QWidget *window)
{
    // A dialog that is still popping in is not counted, so callers wait for a size of exactly one
    // before taking constFirst, and then get a dialog ready for input.
    QList<T *> out;
    for (T *dialog : window->findChildren<T *>())
        if (dialog->isVisible() && !dialog->isPopping())
            out.append(dialog);
    return out;
}

// Only the names are compared. Sorting makes the check independent of the order the client sent
// them in; duplicates are kept, so a repeated field would show up twice.
QStringList fieldNames(const Request &request)
{
    QStringList names;
    for (const auto &field : request.fields)
        names.append(field.first);
    names.sort();
    return names;
}

// Every line of the process's log while it lives.
class LogCapture final
{
public:
    // The lines are cleared before the handler goes in, so mentions() sees only what was logged
    // during this capture's lifetime. The lambda captures nothing so it can convert to a plain
    // handler pointer, which is why the storage is static. It does not forward to the previous
    // handler.
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            const QMutexLocker lock(&s_mutex);
            s_lines.append(text);
        });
    }
    // Puts back whatever handler was installed before; a second capture alive at the same time
    // would share and clear the same static lines.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    [[nodiscard]] bool mentions(const QString &text) const
    {
        // The handler can be called from any thread that logs, so reads take the same mutex as
        // writes.
        const QMutexLocker lock(&s_mutex);
        for (const QString &line : s_lines)
            if (line.contains(text))
                return true;
        return false;
    }

private:
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// m_http and m_push are created once in initTestCase, parented to the test object, and reused by
// every case; init resets their state in between.
class tst_GWSocketBinding : public QObject
{
    Q_OBJECT

    HttpStandIn *m_http = nullptr;
    PushServer *m_push = nullptr;

    // The push screen pushed over the home screen of a launched application.
    std::shared_ptr<GWSocketViewController> open(AppHarness &app)
    {
        auto screen = ViewController::make<GWSocketViewController>();
        app.navigation()->pushViewController(screen, false);
        // The result of this wait is not checked, so the screen is returned even if the network
        // model never reaches state 2 within the default timeout; cases that need the push
        // connection go on to call connected().
        [[maybe_unused]] const bool reachable =
            waitFor([] { return NetworkModel::sharedNetworkModel()->networkStats() == 2; });
        return screen;
    }

    // Waits for the push connection the screen makes once an address is stored, then takes its toast
    // away (a toast's overlay swallows touches while it shows).
    bool connected(const std::shared_ptr<GWSocketViewController> &screen)
    {
        // All four must hold at once: a socket exists, it is connected, the server lists a pad,
        // and the toast shows the success text. A socket alone could still be mid-handshake.
        const bool up = waitFor([&] {
            return screen->socket() && screen->socket()->isConnected() && !m_push->pads().isEmpty() &&
                   hudText() == QStringLiteral("连接成功");
        });
        // Dismissed whether or not the wait succeeded, so a later tap is never swallowed by a
        // leftover toast.
        KQHUDDismiss();
        return up;
    }

    // Opens the flow's credential dialog from the push screen.
    BindAlert *openCredentials(AppHarness &app, const std::shared_ptr<GWSocketViewController> &screen,
                               Flow flow)
    {
        if (flow == Flow::Binding) {
            tap(screen->statusbtn());
        } else {
            // The hidden button opens the dialog only on the third tap; hiddenButtonNeedsThreeTaps
            // checks one and two taps do nothing.
            taps(find<Button>(screen.get(), QStringLiteral("hiddenbtn")), 3);
        }
        // Returns nullptr rather than failing here, because QVERIFY only works in the test
        // function itself; every caller verifies the pointer.
        if (!waitFor([&] { return shown<BindAlert>(app.window()).size() == 1; }, 20000))
            return nullptr;
        BindAlert *dialog = shown<BindAlert>(app.window()).constFirst();
        dialog->setAnimated(false);
        return dialog;
    }

    // Nothing is awaited after the confirm tap: each caller waits on whatever should follow,
    // whether requests, a toast, or the signature dialog.
    void enter(BindAlert *dialog, const QString &username, const QString &password)
    {
        type(dialog->usernamefield(), username);
        type(dialog->paswordfield(), password);
        tap(find<Button>(dialog, QStringLiteral("confirmButton")));
    }

    // Draws a stroke on the open signature dialog and confirms it.
    bool sign(AppHarness &app)
    {
        // The stroke runs between fractions of the pad's own size, so it stays inside on any
        // device: on a 400 by 200 pad it goes from (80, 120) to (280, 80).
        if (!waitFor([&] { return shown<SignAlert>(app.window()).size() == 1; }))
            return false;
        SignAlert *dialog = shown<SignAlert>(app.window()).constFirst();
        SignatureView *pad = dialog->signview();
        drag(pad, QPointF(pad->width() * 0.2, pad->height() * 0.6),
             QPointF(pad->width() * 0.7, pad->height() * 0.4));
        tap(find<Button>(dialog, QStringLiteral("sureButton")));
        return true;
    }

    // This counts every request since init cleared the list, not only those within the wait, so it
    // is used only where nothing should have been sent at all.
    [[nodiscard]] bool nothingSentFor(int ms)
    {
        QTest::qWait(ms);
        return m_http->requestCount() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Wired networking is chosen before any screen exists, so the network model can reach the
        // state that open() waits for.
        useWiredNetwork();
        m_http = new HttpStandIn(this);
        if (!m_http->listen(QHostAddress(kHost), 80))
            QSKIP(qPrintable(
                QStringLiteral("port 80 of %1 cannot be bound (%2): these flows need HTTP and push on "
                               "one bare host")
                    .arg(kHost, m_http->errorString())));
        m_push = new PushServer(this);
        QVERIFY2(m_push->listen(QHostAddress(kHost)), qPrintable(m_push->errorString()));
        // Both servers sit on kHost, so an address typed or stored as kHost reaches the login
        // check and the push connection alike.
        QCOMPARE(m_http->serverAddress(), kHost);
    }

    void init()
    {
        // A previous case's screen may still be closing its push connection; starting before it
        // has gone would let its pad count as this case's connection.
        QVERIFY(waitFor([&] { return m_push->pads().isEmpty(); }));
        m_http->clearScripts();
        m_http->clearRequests();
        // An empty stored address is the default: cases that need a connection store kHost
        // themselves before opening the screen.
        SvUDIDTools::setSocketAddress(QString());
        KQHUDDismiss();
    }

    void addressCheckFromTheStatusButton_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("login succeeds") << kPassword << true;
        QTest::newRow("login refused") << QStringLiteral("wrong") << false;
    }
    void addressCheckFromTheStatusButton()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        AppHarness app;
        auto screen = open(app);
        // The baseline for connections accepted so far, so that exactly one new push connection
        // can be checked for after a successful check.
        const int attempts = m_push->acceptedCount();

        tap(screen->statusbtn());
        // No address stored: the address dialog at once, not the binding dialog.
        QVERIFY(waitFor([&] { return shown<SetIPAlert>(app.window()).size() == 1; }, 20000));
        QVERIFY(shown<BindAlert>(app.window()).isEmpty());
        SetIPAlert *dialog = shown<SetIPAlert>(app.window()).constFirst();
        type(dialog->iptextfield(), kHost);
        type(dialog->usernamefield(), kUsername);
        type(dialog->paswordfield(), password);
        tap(find<Button>(dialog, QStringLiteral("confirmButton")));

        // Exactly one request goes out, the login check against the typed address, before anything
        // is stored.
        QVERIFY(waitFor([&] { return m_http->requestCount() == 1; }));
        const Request check = m_http->requests().constFirst();
        QCOMPARE(check.path, kLoginPath);
        QCOMPARE(fieldNames(check), QStringList({QStringLiteral("password"), QStringLiteral("username")}));
        QCOMPARE(check.field(QStringLiteral("username")), kUsername);
        // The password travels as the upper-case digest of what was typed, and the field names are
        // exactly password and username.
        QCOMPARE(check.field(QStringLiteral("password")), SvUDIDTools::md532BitUpper(password));

        if (accepted) {
            QVERIFY(connected(screen));
            QCOMPARE(SvUDIDTools::getSocketAddress(), kHost);
            // Only an accepted login stores the address and leads to exactly one new push
            // connection.
            QCOMPARE(m_push->acceptedCount(), attempts + 1);
        } else {
            QVERIFY(waitFor([] { return hudForm() == ProgressHUD::Form::Error; }));
            QCOMPARE(hudText(), QStringLiteral("用户名或密码错误"));
            // The pause gives a late store or connection time to show up before asserting that
            // neither happened.
            QTest::qWait(300);
            QCOMPARE(SvUDIDTools::getSocketAddress(), QString());
            QVERIFY(!screen->socket() || !screen->socket()->isConnected());
            QCOMPARE(m_push->acceptedCount(), attempts);
        }
        // The binding dialog does not open by itself.
        QVERIFY(shown<BindAlert>(app.window()).isEmpty());
        // Still one request: a successful check does not go on to send a binding request.
        QCOMPARE(m_http->requestCount(), 1);
    }

    // A new user's first run: the advisor entry, the address typed into the address dialog, a pushed set
    // to sign. The customer's first tap on the sign button opens the signature dialog.
    void firstTapOnSignAfterTheAddressDialog_data()
    {
        QTest::addColumn<bool>("finger");
        QTest::newRow("mouse") << false;
        QTest::newRow("finger") << true;
    }
    void firstTapOnSignAfterTheAddressDialog()
    {
        QFETCH(bool, finger);
        // Each row runs the same steps once with mouse clicks and once with touch events.
        auto touch = [finger](QWidget *widget) { finger ? fingerTap(widget) : tap(widget); };
        AppHarness app;
        touch(find<Button>(app.window(), QStringLiteral("advisorEntry")));
        // Waiting until the transition ends matters: the status button taken below belongs to the
        // screen that has fully arrived.
        QVERIFY(waitFor([&] {
            return qobject_cast<GWSocketViewController *>(app.navigation()->topViewController()) != nullptr &&
                   !app.navigation()->isTransitioning();
        }));
        auto *screen = qobject_cast<GWSocketViewController *>(app.navigation()->topViewController());
        QVERIFY(waitFor([] { return NetworkModel::sharedNetworkModel()->networkStats() == 2; }));

        touch(screen->statusbtn());
        QVERIFY(waitFor([&] { return shown<SetIPAlert>(app.window()).size() == 1; }, 20000));
        // A QPointer, so the wait below can see the dialog being deleted once it closes.
        QPointer<SetIPAlert> dialog = shown<SetIPAlert>(app.window()).constFirst();
        // Each field is touched before it is typed into.
        for (auto [field, text] :
             {std::pair{dialog->iptextfield(), kHost}, std::pair{dialog->usernamefield(), kUsername},
              std::pair{dialog->paswordfield(), kPassword}}) {
            touch(field);
            QTest::keyClicks(field, text);
        }
        // The message outlasts however long the document screen takes to come up on a slow machine, so
        // that the tap below always lands while it shows.
        const qreal minimumToast = ProgressHUD::style().minimumDismissTimeInterval;
        // 120 seconds keeps the success toast up through the document screen's arrival. The guard
        // restores the old minimum and dismisses the toast even when a QVERIFY returns early.
        ProgressHUD::style().minimumDismissTimeInterval = 120.0;
        const auto restoreToast = qScopeGuard([minimumToast] {
            ProgressHUD::style().minimumDismissTimeInterval = minimumToast;
            ProgressHUD::shared()->dismiss();
        });
        touch(find<Button>(dialog, QStringLiteral("confirmButton")));
        // The dialog is deleted after a successful check, before the push connection's success
        // toast is awaited.
        QVERIFY(waitFor([&] { return dialog.isNull(); }, 20000));
        QVERIFY(
            waitFor([&] { return !m_push->pads().isEmpty() && hudText() == QStringLiteral("连接成功"); }));

        // One document, so that no notice comes first.
        QJsonObject message{{"sourcetype", "pdf"},
                            {"workorderid", 12345},
                            {"pdftype", "sign"},
                            {"workorderfileid", 678},
                            {"pdf", QJsonArray{DealershipReplies::pdfUrl(m_http->baseUrl(), 1)}}};
        // A single document in the message, so the client shows the document screen directly with
        // nothing displayed before it.
        m_push->sendToAll(PushServer::messageLine(message));
        PDFSignViewController *pdf = nullptr;
        // The document screen may take a while to build on a slow machine, hence the 30 second
        // budget.
        QVERIFY(waitFor(
            [&] {
                pdf = qobject_cast<PDFSignViewController *>(app.navigation()->topViewController());
                return pdf && pdf->isVisible() && !app.navigation()->isTransitioning();
            },
            30000));
        QVERIFY(pdf->signbtn()->isVisible());
        // A server that delivers what it held for the pad as soon as the pad connects: the document
        // screen arrives while "连接成功" still shows, and the customer taps at once.
        QCOMPARE(hudText(), QStringLiteral("连接成功"));

        // This tap lands while the connection toast still covers the window, and must still open
        // the signature dialog.
        touch(pdf->signbtn());
        QVERIFY(waitFor([&] { return shown<SignAlert>(app.window()).size() == 1; }, 20000));
    }

    void failedCheckKeepsTheStoredAddress()
    {
        // A working stored address first, so the check below is shown to fail without overwriting
        // it.
        SvUDIDTools::setSocketAddress(kHost);
        AppHarness app;
        auto screen = open(app);
        QVERIFY(connected(screen));
        BindAlert *credentials = openCredentials(app, screen, Flow::Binding);
        QVERIFY(credentials);
        tap(find<Button>(credentials, QStringLiteral("gearButton")));
        QVERIFY(waitFor([&] { return shown<SetIPAlert>(app.window()).size() == 1; }, 20000));
        SetIPAlert *dialog = shown<SetIPAlert>(app.window()).constFirst();
        type(dialog->iptextfield(), QStringLiteral("127.0.9.99"));
        type(dialog->usernamefield(), kUsername);
        type(dialog->paswordfield(), kPassword);
        // The check goes to the typed address, where nothing listens here: a transport failure.
        tap(find<Button>(dialog, QStringLiteral("confirmButton")));
        QVERIFY(waitFor([] { return hudForm() == ProgressHUD::Form::Error; }, 15000));
        QCOMPARE(hudText(), QStringLiteral("网络连接异常"));
        QCOMPARE(SvUDIDTools::getSocketAddress(), kHost);
        // No request reached kHost, because the check went only to the typed address.
        QCOMPARE(m_http->requestCount(), 0);
    }

    void gearOpensTheAddressDialogOnly_data()
    {
        QTest::addColumn<Flow>("flow");
        QTest::newRow("binding dialog") << Flow::Binding;
        QTest::newRow("own-signature dialog") << Flow::OwnSignature;
    }
    void gearOpensTheAddressDialogOnly()
    {
        QFETCH(Flow, flow);
        SvUDIDTools::setSocketAddress(kHost);
        AppHarness app;
        auto screen = open(app);
        QVERIFY(connected(screen));
        QPointer<BindAlert> credentials = openCredentials(app, screen, flow);
        QVERIFY(credentials);
        // The title depends on which way the dialog was opened.
        QCOMPARE(credentials->title()->text(),
                 flow == Flow::Binding ? QStringLiteral("*设备绑定*") : QStringLiteral("*设置签名*"));
        type(credentials->usernamefield(), kUsername);
        type(credentials->paswordfield(), kPassword);
        screenshot(app.window(), flow == Flow::Binding ? "push-binding-dialog" : "push-own-signature-dialog");

        // The gear swaps the credential dialog for the address dialog, even with both fields
        // already filled.
        tap(find<Button>(credentials, QStringLiteral("gearButton")));

        QVERIFY(waitFor([&] { return shown<SetIPAlert>(app.window()).size() == 1; }, 20000));
        QVERIFY(waitFor([&] { return credentials.isNull(); }, 20000));
        // Neither the gear nor the typed credentials cause a request to be sent.
        QVERIFY(nothingSentFor(300));
        QVERIFY(shown<SignAlert>(app.window()).isEmpty());
    }

    // Reuses the gear case's rows, so both flows are cancelled.
    void cancelSendsNothing_data() { gearOpensTheAddressDialogOnly_data(); }
    void cancelSendsNothing()
    {
        QFETCH(Flow, flow);
        SvUDIDTools::setSocketAddress(kHost);
        AppHarness app;
        auto screen = open(app);
        QVERIFY(connected(screen));
        QPointer<BindAlert> credentials = openCredentials(app, screen, flow);
        QVERIFY(credentials);
        type(credentials->usernamefield(), kUsername);
        type(credentials->paswordfield(), kPassword);

        // Cancel closes the dialog with nothing sent and no other dialog opened.
        tap(find<Button>(credentials, QStringLiteral("cancelButton")));

        QVERIFY(waitFor([&] { return credentials.isNull(); }, 20000));
        QVERIFY(nothingSentFor(300));
        QVERIFY(shown<SetIPAlert>(app.window()).isEmpty());
        QVERIFY(shown<SignAlert>(app.window()).isEmpty());
    }

    void hiddenButtonNeedsThreeTaps_data()
    {
        QTest::addColumn<int>("taps");
        QTest::addColumn<bool>("opens");
        QTest::newRow("one") << 1 << false;
        QTest::newRow("two") << 2 << false;
        QTest::newRow("three") << 3 << true;
    }
    void hiddenButtonNeedsThreeTaps()
    {
        QFETCH(int, taps);
        QFETCH(bool, opens);
        // The dialog opens whether or not an address is stored.
        AppHarness app;
        auto screen = open(app);
        auto *hidden = find<Button>(screen.get(), QStringLiteral("hiddenbtn"));
        QVERIFY(hidden);
        TestSupport::taps(hidden, taps);
        if (opens) {
            QVERIFY(waitFor([&] { return shown<BindAlert>(app.window()).size() == 1; }, 20000));
            QCOMPARE(shown<BindAlert>(app.window()).constFirst()->title()->text(),
                     QStringLiteral("*设置签名*"));
        } else {
            // Half a second for a dialog that should not come, before asserting that none is
            // shown.
            QTest::qWait(500);
            QVERIFY(shown<BindAlert>(app.window()).isEmpty());
        }
    }

    void ownSignatureWithoutAddress()
    {
        AppHarness app;
        auto screen = open(app);
        QPointer<BindAlert> credentials = openCredentials(app, screen, Flow::OwnSignature);
        QVERIFY(credentials);
        enter(credentials, kUsername, kPassword);
        // Checked straight after the tap with no wait: the notice appears while the confirm is
        // still being handled, and no request is made.
        QCOMPARE(hudForm(), ProgressHUD::Form::Info);
        QCOMPARE(hudText(), QStringLiteral("请先设置服务器地址"));
        QVERIFY(waitFor([&] { return credentials.isNull(); }, 20000));
        QVERIFY(nothingSentFor(300));
        QVERIFY(shown<SignAlert>(app.window()).isEmpty());
    }

    void bindingAndSessionLoginSendTheSameForm()
    {
        SvUDIDTools::setSocketAddress(kHost);
        AppHarness app;
        auto screen = open(app);
        QVERIFY(connected(screen));
        // Captured only after the connection is up, so only what the binding and login steps log
        // is checked.
        LogCapture log;

        QPointer<BindAlert> binding = openCredentials(app, screen, Flow::Binding);
        QVERIFY(binding);
        enter(binding, kUsername, kPassword);
        QVERIFY(waitFor([&] { return m_http->requestCount() == 1; }));
        QVERIFY(waitFor([] { return hudForm() == ProgressHUD::Form::Success; }));
        QCOMPARE(hudText(), QStringLiteral("设备绑定成功"));
        // By the time the success toast shows, the binding dialog has already been deleted.
        QVERIFY(binding.isNull());
        KQHUDDismiss();

        QPointer<BindAlert> session = openCredentials(app, screen, Flow::OwnSignature);
        QVERIFY(session);
        enter(session, kUsername, kPassword);
        // The own-signature flow's confirm sends a login, not a second binding request.
        QVERIFY(waitFor([&] { return m_http->requestCount() == 2; }));
        // The login's success opens the signature dialog.
        QVERIFY(waitFor([&] { return shown<SignAlert>(app.window()).size() == 1; }));

        const Request bind = m_http->requests().at(0);
        const Request login = m_http->requests().at(1);
        QCOMPARE(bind.path, kBindPath);
        QCOMPARE(login.path, kLoginPath);
        // The binding form has exactly these nine fields.
        QCOMPARE(fieldNames(bind), QStringList({"networkid", "padid", "padip", "padmac", "padname", "padport",
                                                "padtype", "password", "username"}));
        // The same fields with the same values (the device information is read afresh each time).
        auto sorted = [](QList<QPair<QString, QString>> fields) {
            std::sort(fields.begin(), fields.end());
            return fields;
        };
        // The login sends the same form as the binding, device fields included.
        QCOMPARE(sorted(login.fields), sorted(bind.fields));
        QCOMPARE(bind.field(QStringLiteral("username")), kUsername);
        QCOMPARE(bind.field(QStringLiteral("password")), kDigest);
        QCOMPARE(bind.field(QStringLiteral("padport")), QStringLiteral("23026"));
        QCOMPARE(bind.field(QStringLiteral("padmac")), QStringLiteral("0.0.0.0"));
        QCOMPARE(bind.field(QStringLiteral("networkid")), QStringLiteral("0.0.0.0"));
        QCOMPARE(bind.field(QStringLiteral("padtype")), QStringLiteral("iPad"));
        // The pad id is checked only for shape: 32 lower-case hex digits.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                    .match(bind.field(QStringLiteral("padid")))
                    .hasMatch());

        // The password as typed is neither sent nor logged.
        for (const Request &request : m_http->requests()) {
            QVERIFY(!request.body.contains(kPassword.toUtf8()));
            QVERIFY(!request.target.contains(kPassword.toUtf8()));
        }
        // The log holds neither the typed password nor its digest.
        QVERIFY(!log.mentions(kPassword));
        QVERIFY(!log.mentions(kDigest));
    }

    void uploadCarriesTheSessionInThePath_data()
    {
        QTest::addColumn<QJsonObject>("loginReply");
        QTest::addColumn<QByteArray>("target");
        // A session id from the reply appears after jsessionid= unchanged; rows with no id, or a
        // null one, leave the parameter empty.
        QTest::newRow("session id from the login")
            << QJsonObject{{"code", 0},
                           {"msg", "登录成功"},
                           {"responseData", QJsonObject{{"sessionid", "A1B2C3.n1"}}}}
            << QByteArray("/4s/settingmysignpic.json;jsessionid=A1B2C3.n1");
        QTest::newRow("no responseData") << QJsonObject{{"code", 0}, {"msg", "登录成功"}}
                                         << QByteArray("/4s/settingmysignpic.json;jsessionid=");
        QTest::newRow("null session id")
            << QJsonObject{{"code", 0}, {"responseData", QJsonObject{{"sessionid", QJsonValue::Null}}}}
            << QByteArray("/4s/settingmysignpic.json;jsessionid=");
        // A session id is a path parameter: characters that would end it are escaped.
        QTest::newRow("reserved characters escaped")
            << QJsonObject{{"code", 0}, {"responseData", QJsonObject{{"sessionid", "a/b?c"}}}}
            << QByteArray("/4s/settingmysignpic.json;jsessionid=a%2Fb%3Fc");
    }
    void uploadCarriesTheSessionInThePath()
    {
        QFETCH(QJsonObject, loginReply);
        QFETCH(QByteArray, target);
        SvUDIDTools::setSocketAddress(kHost);
        AppHarness app;
        auto screen = open(app);
        QVERIFY(connected(screen));
        m_http->script(kLoginPath, Reply::json(loginReply));
        m_http->script(kSignPicPath, Reply::envelope(0, QStringLiteral("ok")));
        LogCapture log;

        QPointer<BindAlert> credentials = openCredentials(app, screen, Flow::OwnSignature);
        QVERIFY(credentials);
        enter(credentials, kUsername, kPassword);
        QVERIFY(sign(app));

        // The first request is the login, the second the signature upload.
        QVERIFY(waitFor([&] { return m_http->requestCount() == 2; }));
        const Request upload = m_http->requests().at(1);
        QCOMPARE(upload.method, QByteArray("POST"));
        // The upload's target includes the path parameter, so it is compared as raw bytes, with
        // the row's escaping applied.
        QCOMPARE(upload.target, target);
        QCOMPARE(fieldNames(upload), QStringList({"signedimage"}));
        const QString signature = upload.field(QStringLiteral("signedimage"));
        // The image is sent as base64 on a single line, and must decode as a PNG.
        QVERIFY(!signature.contains(QLatin1Char('\n')));
        const QImage image = QImage::fromData(QByteArray::fromBase64(signature.toLatin1()), "PNG");
        QVERIFY(!image.isNull());
        QVERIFY(waitFor([] { return hudForm() == ProgressHUD::Form::Success; }));
        QCOMPARE(hudText(), QStringLiteral("设置签名成功"));

        // Rows whose reply has no session id skip the log check.
        const QString session = loginReply.value("responseData").toObject().value("sessionid").toString();
        if (!session.isEmpty())
            QVERIFY(!log.mentions(session));
    }

    void uploadAgainstTheServersOwnSession()
    {
        // The built-in server hands out a session and accepts the signature only under it.
        SvUDIDTools::setSocketAddress(kHost);
        AppHarness app;
        auto screen = open(app);
        QVERIFY(connected(screen));
        QPointer<BindAlert> credentials = openCredentials(app, screen, Flow::OwnSignature);
        QVERIFY(credentials);
        enter(credentials, kUsername, kPassword);
        QVERIFY(sign(app));
        QVERIFY(waitFor([&] { return m_http->requestCount() == 2; }));
        QVERIFY(m_http->requests().at(1).path.startsWith(kSignPicPath + QStringLiteral(";jsessionid=")));
        QVERIFY(waitFor([] { return hudForm() == ProgressHUD::Form::Success; }));
        QCOMPARE(hudText(), QStringLiteral("设置签名成功"));
    }
};

PADSIGN_TEST_MAIN(tst_GWSocketBinding)
#include "tst_GWSocketBinding.moc"
