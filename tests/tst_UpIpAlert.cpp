/*
 * Tests UpIpAlert, a card with address, staff number and password fields, shown inside an
 * AppHarness. It checks the layout for each device profile, the message for each empty field, and
 * the login request sent to an HttpStandIn server on a loopback address. It also covers the
 * no-network case, cancelling and the Return key. init clears the server's scripts and requests
 * and empties the stored socket address before every test. Messages and spinners are looked for as
 * ViewProgressHUDs under the navigation controller, which tells them apart from the window-wide
 * overlay that hudVisible reports.
 */
#include "common/LZNavigationController.h"
#include "common/SvUDIDTools.h"
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "network/NetworkModel.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/ViewProgressHUD.h"
#include "platform/widgets/Window.h"
#include "push/UpIpAlert.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QTimer>

using namespace TestSupport;

Q_DECLARE_METATYPE(Device::Profile)

namespace {

// The overlay on the root screen's view, or null.
ViewProgressHUD *viewHud(const AppHarness &app)
{
    // A HUD that is fading out is skipped unless it shows text, so an ended spinner no longer
    // counts but a message fading after its time still does.
    for (ViewProgressHUD *hud : app.navigation()->findChildren<ViewProgressHUD *>()) {
        if (!hud->isHiding() || hud->mode() == ViewProgressHUD::Mode::Text)
            return hud;
    }
    return nullptr;
}

bool noViewHud(const AppHarness &app)
{
    // Counts every HUD, fading or not, so it turns true only once no ViewProgressHUD is left under
    // the navigation controller.
    return app.navigation()->findChildren<ViewProgressHUD *>().isEmpty();
}

} // namespace

class tst_UpIpAlert : public QObject
{
    Q_OBJECT

    HttpStandIn server;

private Q_SLOTS:
    void initTestCase()
    {
        // The server listens once for all tests; each test types server.serverAddress() into the
        // address field, and login expects that same string to be stored.
        QVERIFY2(server.listen(QHostAddress(QStringLiteral("127.0.0.117"))),
                 qPrintable(server.errorString()));
        useWiredNetwork();
    }

    void init()
    {
        server.clearScripts();
        server.clearRequests();
        // An empty stored address lets login tell a stored address from none; the wrong-password
        // row expects the empty string afterwards.
        SvUDIDTools::setSocketAddress(QString());
    }

    // Dismisses the window-wide HUD so none carries over into the next test.
    void cleanup() { KQHUDDismiss(); }

    void layout_data()
    {
        QTest::addColumn<Device::Profile>("profile");
        QTest::addColumn<QSize>("card");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("bar");
        QTest::addColumn<qreal>("fontSize");
        QTest::addColumn<QString>("shot");
        // Columns give the expected card size, row height, bar height and font size per profile;
        // shot names a screenshot, and an empty name takes none.
        QTest::newRow("pad") << Device::pad() << QSize(300, 250) << 40 << 45 << 16.0 << "upip-pad";
        QTest::newRow("phone") << Device::phone() << QSize(230, 195) << 35 << 40 << 14.0 << "upip-phone";
        // 320 x 568: 184 x 166.1, rows 29.8 and a bar of 34.06, each cut.
        QTest::newRow("small phone") << Device::Profile{QStringLiteral("iPhone"), QSizeF(320, 568), 2.0}
                                     << QSize(196, 166) << 29 << 34 << 14.0 * 320 / 375 << QString();
    }
    void layout()
    {
        QFETCH(Device::Profile, profile);
        QFETCH(QSize, card);
        QFETCH(int, row);
        QFETCH(int, bar);
        QFETCH(qreal, fontSize);
        QFETCH(QString, shot);
        AppHarness app(profile);
        // Animation is off so the geometry can be read right after show, without waiting for the
        // pop-in.
        auto *alert = KQView::init<UpIpAlert>();
        alert->setAnimated(false);
        alert->show();
        // The alert hangs under the navigation controller, not the window, which is why its HUDs
        // are looked for there.
        QCOMPARE(alert->parentWidget(), static_cast<QWidget *>(app.navigation()));
        QCOMPARE(alert->oneheight(), row);
        QCOMPARE(alert->btnheight(), bar);
        QCOMPARE(Font::pointSize(alert->myfont()), fontSize);

        const QSizeF screen = profile.size;
        View *cardView = alert->alertview();
        QCOMPARE(cardView->size(), card);
        // The card is centred on the screen within a pixel, whatever the rounding of its size.
        QVERIFY(qAbs(frameIn(cardView).center().x() - screen.width() / 2) <= 1);
        QVERIFY(qAbs(frameIn(cardView).center().y() - screen.height() / 2) <= 1);
        QCOMPARE(cardView->cornerRadius(), 4.0);
        QVERIFY(cardView->clipsToBounds());
        const int w = card.width();
        const int h = card.height();

        auto *title = find<QLabel>(cardView, "titleLabel");
        QCOMPARE(title->text(), QStringLiteral("*服务器地址*"));
        QCOMPARE(title->geometry(), QRect(0, 0, w, row));
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(title->font(), alert->myfont());

        // Rows start below the title at row, 2 * row + 5 and 3 * row + 10, a 5-pixel gap after
        // each row of height row; for the pad's 40 the tops are 40, 85 and 130.
        const QList<QPair<TextField *, int>> rows{
            {alert->ipaddress(), row}, {alert->myname(), 2 * row + 5}, {alert->password(), 3 * row + 10}};
        for (const auto &[field, top] : rows) {
            auto *rowView = qobject_cast<ImageView *>(field->parentWidget());
            QVERIFY(rowView);
            QVERIFY(!rowView->image().isNull());
            // Each row is inset 15 from both card edges, and the field is inset 5 inside it: a
            // field w - 40 wide at x = 5 leaves 5 on each side of the w - 30 row.
            QCOMPARE(rowView->geometry(), QRect(15, top, w - 30, row));
            QCOMPARE(field->geometry(), QRect(5, 0, w - 40, row));
            QCOMPARE(field->font(), alert->myfont());
            QCOMPARE(field->returnKeyType(), TextField::ReturnKeyType::Done);
        }
        QVERIFY(alert->ipaddress()->placeholderText().startsWith(QStringLiteral("服务器地址,如")));
        QVERIFY(alert->ipaddress()->placeholderText().endsWith(QStringLiteral(":81")));
        QCOMPARE(alert->myname()->placeholderText(), QStringLiteral("请输入工号"));
        QCOMPARE(alert->password()->placeholderText(), QStringLiteral("请输入密码"));
        QVERIFY(alert->password()->isSecureTextEntry());
        QVERIFY(!alert->myname()->isSecureTextEntry());

        auto *confirm = find<Button>(cardView, "confirmButton");
        auto *cancel = find<Button>(cardView, "cancelButton");
        // The bar splits the card's bottom in two, cancel on the left and confirm on the right;
        // for the pad's 300 x 250 card and 45 bar, confirm is (150, 205, 150, 45).
        QCOMPARE(confirm->geometry(), QRect(w / 2, h - bar, w / 2, bar));
        QCOMPARE(cancel->geometry(), QRect(0, h - bar, w / 2, bar));
        for (Button *button : {confirm, cancel}) {
            QCOMPARE(button->titleColor(Button::Normal), QColor(Qt::black));
            QCOMPARE(button->titleFont(), alert->myfont());
        }
        QCOMPARE(confirm->title(), QStringLiteral("确定"));
        QCOMPARE(cancel->title(), QStringLiteral("取消"));
        // One-pixel dividers run along the top of the bar and down between the two buttons.
        QCOMPARE(find(cardView, "barDivider")->geometry(), QRect(0, h - bar, w, 1));
        QCOMPARE(find(cardView, "buttonDivider")->geometry(), QRect(w / 2, h - bar, 1, bar));

        if (!shot.isEmpty()) {
            // An address is typed first so the screenshot shows a filled field next to the
            // placeholders.
            type(alert->ipaddress(), "10.0.0.5:81");
            screenshot(app.window(), shot);
        }
        alert->dismiss();
    }

    void fieldChecks_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("all empty: the address first") << QStringList{"", "", ""} << "请输入服务器地址";
        QTest::newRow("address empty") << QStringList{"", "8001", "123456"} << "请输入服务器地址";
        QTest::newRow("staff number empty") << QStringList{"10.0.0.5", "", ""} << "请输入工号";
        QTest::newRow("password empty") << QStringList{"10.0.0.5", "8001", ""} << "请输入密码";
    }
    void fieldChecks()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        AppHarness app;
        auto *alert = KQView::init<UpIpAlert>();
        alert->setAnimated(false);
        alert->show();
        QPointer<UpIpAlert> weak(alert);
        const QList<TextField *> fields{alert->ipaddress(), alert->myname(), alert->password()};
        for (int i = 0; i < 3; ++i)
            type(fields[i], typed[i]);

        // The message still shows 0.8 s after the tap: a timer due then, started before the tap, runs
        // before the message's own (the loop runs timers in the order they fall due, however late).
        const QObject checks; // ends the check with the test, should it stop early
        bool shownLate = false;
        QTimer::singleShot(800, Qt::PreciseTimer, &checks, [&] { shownLate = !noViewHud(app); });
        tap(find<Button>(alert, "confirmButton"));

        // The message must be there right after the tap, with no wait.
        ViewProgressHUD *hud = viewHud(app);
        QVERIFY(hud);
        QCOMPARE(hud->mode(), ViewProgressHUD::Mode::Text);
        // The first empty field, in the order address, staff number, password, picks the message;
        // that is why the all-empty row expects the address message.
        QCOMPARE(hud->labelText(), message);
        // Not the window-wide overlay.
        QVERIFY(!hudVisible());
        QTest::qWait(100);
        // After 100 ms the alert is still alive and shown, and no request has gone to the server.
        QVERIFY(weak && alert->isVisible());
        QCOMPARE(server.requestCount(), 0);
        // Gone a second later (and its fade).
        QVERIFY(waitFor([&] { return noViewHud(app); }));
        // Read only after the message has gone, by which time the 800 ms timer has run.
        QVERIFY(shownLate);
        alert->dismiss();
    }

    void login_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("stored");
        QTest::newRow("right password: stored") << "123456" << true;
        QTest::newRow("wrong password: not stored") << "654321" << false;
    }
    void login()
    {
        QFETCH(QString, password);
        QFETCH(bool, stored);
        AppHarness app;
        // Waits until NetworkModel reports networkStats 2; loginWithoutNetwork shows that at 0 the
        // tap ends in the no-network message.
        QVERIFY(waitFor([] { return NetworkModel::sharedNetworkModel()->networkStats() == 2; }));
        auto *alert = KQView::init<UpIpAlert>();
        alert->show();
        QPointer<UpIpAlert> weak(alert);
        // Animation is on here, so the fields are typed only after the pop-in has ended.
        QVERIFY(waitFor([&] { return !alert->isPopping(); }));
        type(alert->ipaddress(), server.serverAddress());
        type(alert->myname(), "8001");
        type(alert->password(), password);
        server.script(QStringLiteral("/4s/login_in4mob.json"), [this](const HttpStandIn::Request &request) {
            return server.replies().reply(request).delayed(700);
        });

        tap(find<Button>(alert, "confirmButton"));

        // Closes and shows the spinner on the root screen's view while the login runs.
        const QPointer<ViewProgressHUD> spinner(viewHud(app));
        QVERIFY(spinner);
        QCOMPARE(spinner->mode(), ViewProgressHUD::Mode::Indeterminate);
        QVERIFY(!hudVisible());
        // The alert is deleted while a HUD is still up under the navigation controller.
        QVERIFY(waitFor([&] { return weak.isNull(); }));
        QVERIFY(viewHud(app));

        QVERIFY(waitFor([&] { return server.requests().size() == 1; }));
        const HttpStandIn::Request request = server.requests().first();
        QCOMPARE(request.path, QStringLiteral("/4s/login_in4mob.json"));
        QCOMPARE(request.field("username"), QStringLiteral("8001"));
        // The password is sent as md532BitUpper of the typed text, not as typed.
        QCOMPARE(request.field("password"), SvUDIDTools::md532BitUpper(password));

        // The spinner ends either way, a refusal after its message has stood for its time; the address
        // is kept only after a successful login. The deadline is that time, the server's delay and the
        // fade with room for a slow loop on top, not a measure of any of them.
        if (!stored) {
            QVERIFY(
                waitFor([&] { return spinner && spinner->mode() == ViewProgressHUD::Mode::Text; }, 10000));
            QVERIFY(!spinner->labelText().isEmpty());
        }
        QVERIFY(waitFor([&] { return noViewHud(app); }, 10000));
        // With the right password the server's address becomes the stored socket address; with the
        // wrong one it stays the empty string init set.
        QCOMPARE(SvUDIDTools::getSocketAddress(), stored ? server.serverAddress() : QString());
    }

    void loginWithoutNetwork()
    {
        AppHarness app;
        QVERIFY(waitFor([] { return NetworkModel::sharedNetworkModel()->networkStats() == 2; }));
        // Dropping the state to 0 after it reached 2 makes the tap end in the no-network message;
        // it is set back to 2 at the end so later tests have a network.
        NetworkModel::sharedNetworkModel()->setNetworkStats(0);
        auto *alert = KQView::init<UpIpAlert>();
        alert->setAnimated(false);
        alert->show();
        type(alert->ipaddress(), server.serverAddress());
        type(alert->myname(), "8001");
        type(alert->password(), "123456");
        tap(find<Button>(alert, "confirmButton"));
        ViewProgressHUD *hud = viewHud(app);
        QVERIFY(hud);
        QCOMPARE(hud->labelText(), QStringLiteral("没有可用网络，请在设置中开启网络"));
        QVERIFY(waitFor([&] { return noViewHud(app); }, 10000));
        // The check stops the login before any request reaches the server.
        QCOMPARE(server.requestCount(), 0);
        NetworkModel::sharedNetworkModel()->setNetworkStats(2);
    }

    void cancel()
    {
        AppHarness app;
        auto *alert = KQView::init<UpIpAlert>();
        alert->show();
        QPointer<UpIpAlert> weak(alert);
        type(alert->ipaddress(), server.serverAddress());
        // Cancel is tapped only after the pop-in; the typed address goes with the alert, and no
        // HUD or request follows.
        QVERIFY(waitFor([&] { return !alert->isPopping(); }));
        tap(find<Button>(alert, "cancelButton"));
        QVERIFY(waitFor([&] { return weak.isNull(); }));
        QVERIFY(noViewHud(app));
        QCOMPARE(server.requestCount(), 0);
    }

    void returnGivesUpTheKeyboard()
    {
        AppHarness app;
        auto *alert = KQView::init<UpIpAlert>();
        alert->setAnimated(false);
        alert->show();
        alert->myname()->setFocus();
        QVERIFY(waitFor([&] { return alert->myname()->hasFocus(); }));
        // Return in the staff-number field, whose return key is Done, takes the focus away from it
        // at once, with no wait.
        QTest::keyClick(alert->myname(), Qt::Key_Return);
        QVERIFY(!alert->myname()->hasFocus());
        alert->dismiss();
    }
};

PADSIGN_TEST_MAIN(tst_UpIpAlert)
#include "tst_UpIpAlert.moc"
