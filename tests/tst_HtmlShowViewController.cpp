/*
 * Checks HtmlShowViewController against a local HttpStandIn server that serves the pushed sample
 * page plus two scripted pages, one of which sets a cookie. Each test pushes the screen with
 * pushScreen, which sets the address before the push and waits for the screen to show. The tests
 * then check its layout, both ways of leaving it, the reload that an "updatehtml" notification
 * triggers, and that invalid addresses send no request. The server starts once in initTestCase,
 * and its request log is cleared before each test, so request checks see only the current test's
 * traffic.
 */
#include "common/LZNavigationController.h"
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/ProgressView.h"
#include "platform/widgets/ScrollView.h"
#include "platform/web/WebView.h"
#include "platform/widgets/Window.h"
#include "push/HtmlShowViewController.h"
#include "support/TestSupport.h"

using namespace TestSupport;

namespace {

// A loopback address, so the server is reachable only from this machine; the invalid-address rows
// point at the same host and the server's port.
const QHostAddress kServerAddress(QStringLiteral("127.0.0.72"));

} // namespace

class tst_HtmlShowViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // If the address cannot be bound, the whole case stops here and reports the server's own
        // error text.
        QVERIFY2(m_server.listen(kServerAddress), qPrintable(m_server.errorString()));
        // The cookie has Path=/, so the web view sends it with every later request to this host;
        // updateWipesAndLoadsTheNewAddress relies on that to see whether a reload wipes it.
        m_server.script(QStringLiteral("/setcookie.html"),
                        HttpStandIn::Reply{200,
                                           {{"Content-Type", "text/html;charset=UTF-8"},
                                            {"Set-Cookie", "session=abc; Path=/"}},
                                           "<html><body>cookie</body></html>",
                                           0,
                                           false});
        m_server.script(
            QStringLiteral("/check.html"),
            HttpStandIn::Reply::raw("<html><body>check</body></html>", "text/html;charset=UTF-8"));
    }
    // Only the request log is cleared; the scripts from initTestCase stay for every test.
    void init() { m_server.clearRequests(); }

    void layout_data()
    {
        // The rows provide the phone column that layout fetches, one row per device profile.
        addDeviceRows();
    }
    void layout()
    {
        QFETCH(bool, phone);
        AppHarness app(phone ? Device::phone() : Device::pad());
        auto screen = pushScreen(app, pageUrl());
        // Full-screen size in points for each profile; the web view's base and the web view inside
        // it must both fill it exactly from the origin.
        const QSizeF size = phone ? QSizeF(375, 667) : QSizeF(768, 1024);
        QCOMPARE(frameIn(screen->webview_Base()), QRectF(QPointF(0, 0), size));
        QCOMPARE(frameIn(screen->webView(), screen->webview_Base()), QRectF(QPointF(0, 0), size));
        // The progress bar is a strip 4 points tall across the top of the screen.
        QCOMPARE(frameIn(screen->progressView()), QRectF(0, 0, size.width(), 4));
        const qreal side = phone ? 30 : 40;
        // The back button is a square of side 30 on phone and 40 on pad, inset 15 from the left
        // and bottom; on phone its top is 667 - 15 - 30 = 622.
        QCOMPARE(frameIn(find<Button>(app.window(), "backButton")),
                 QRectF(15, size.height() - 15 - side, side, side));
        QVERIFY(!find(app.window(), "bottomBar"));
        QVERIFY(app.navigation()->navigationBar()->isHidden());

        // The pixel checks below only make sense once the server has actually been asked for the
        // page.
        QVERIFY(waitFor([&] { return !m_server.requests(QStringLiteral("/samples/page.html")).isEmpty(); },
                        10000));
        QVERIFY(waitFor(
            [&] {
                const QImage image = app.window()->grab().toImage();
                // The page's red "完成" button has been drawn.
                for (int y = 0; y < image.height(); y += 4) {
                    // Samples column x = 60 every 4 rows and looks for a strongly red pixel.
                    const QColor c = image.pixelColor(60, y);
                    if (c.red() > 200 && c.green() < 40 && c.blue() < 80)
                        return true;
                }
                return false;
            },
            20000));
        // The picture shows the page loaded and its bar gone.
        QVERIFY(waitFor(
            [&] {
                // Both conditions must hold together: the load has finished and the progress bar
                // has hidden itself afterwards.
                return screen->webView()->estimatedProgress() == 1.0 && screen->progressView()->isHidden();
            },
            20000));
        screenshot(app.window(), phone ? "html-screen-phone" : "html-screen-pad");
    }

    void backReturnsToTheHomeScreen()
    {
        AppHarness app;
        // A second controller under the screen makes the stack root, it, screen: 3 entries. Back
        // must return to the root, leaving 1, and not merely pop one level.
        app.navigation()->pushViewController(ViewController::make<KQViewController>(), false);
        pushScreen(app, pageUrl());
        QCOMPARE(app.navigation()->viewControllers().size(), 3);
        tap(find<Button>(app.window(), "backButton"));
        QVERIFY(waitFor([&] { return app.navigation()->viewControllers().size() == 1; }));
    }

    void pageSignalsItsEnd()
    {
        AppHarness app;
        auto below = ViewController::make<KQViewController>();
        app.navigation()->pushViewController(below, false);
        auto screen = pushScreen(app, pageUrl());
        // Clicking must wait for the right URL and full target progress, or the script could run
        // before the page's element exists.
        QVERIFY(waitFor(
            [&] {
                return screen->webView()->url() == QUrl(pageUrl()) &&
                       screen->progressView()->targetProgress() == 1.0;
            },
            20000));
        // The page's own done element should pop only the HTML screen and leave `below` on top,
        // with 2 controllers.
        screen->webView()->page()->runJavaScript(QStringLiteral("document.getElementById('done').click();"));
        QVERIFY(waitFor([&] { return app.navigation()->viewControllers().size() == 2; }, 10000));
        QCOMPARE(app.navigation()->topViewController(), below.get());
    }

    void updateWipesAndLoadsTheNewAddress()
    {
        AppHarness app;
        // The first load stores the session cookie; the wait also requires the load to finish, so
        // the cookie is in place before the next request.
        auto screen = pushScreen(app, m_server.baseUrl() + QStringLiteral("/setcookie.html"));
        QVERIFY(waitFor(
            [&] {
                return !m_server.requests(QStringLiteral("/setcookie.html")).isEmpty() &&
                       screen->webView()->estimatedProgress() == 1.0;
            },
            20000));
        // Without a wipe the cookie goes along.
        screen->webView()->loadRequest(QUrl(m_server.baseUrl() + QStringLiteral("/check.html")));
        QVERIFY(waitFor([&] { return !m_server.requests(QStringLiteral("/check.html")).isEmpty(); }, 20000));
        // A direct load through the web view shows the stored cookie is sent along.
        QCOMPARE(m_server.requests(QStringLiteral("/check.html")).last().header("cookie"),
                 QByteArray("session=abc"));

        // Cleared so the next check sees only the request from the notification-driven reload.
        m_server.clearRequests();
        screen->setHtmlurl(m_server.baseUrl() + QStringLiteral("/check.html"));
        // Posting the notification makes the screen reload its current address; the request
        // arriving without a cookie shows stored data was wiped first, and the screen stays
        // pushed.
        NotificationCenter::defaultCenter().post(QStringLiteral("updatehtml"));
        QVERIFY(waitFor([&] { return !m_server.requests(QStringLiteral("/check.html")).isEmpty(); }, 20000));
        QVERIFY(!m_server.requests(QStringLiteral("/check.html")).last().hasHeader("cookie"));
        QCOMPARE(app.navigation()->viewControllers().size(), 2);
    }

    void invalidAddressLoadsNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        // %1 is replaced with the live server's port, so if the screen wrongly tried to load this
        // address the request would show up in the log.
        QTest::newRow("not a URL") << QStringLiteral("http://127.0.0.72:%1/a b c");
    }
    void invalidAddressLoadsNothing()
    {
        QFETCH(QString, address);
        AppHarness app;
        auto screen =
            pushScreen(app, address.contains(QLatin1String("%1")) ? address.arg(m_server.port()) : address);
        // Nothing signals that a load was skipped, so the test waits a fixed second before
        // checking that no request arrived.
        QTest::qWait(1000);
        QCOMPARE(m_server.requestCount(), 0);
        QCOMPARE(app.navigation()->topViewController(), screen.get());
    }

private:
    // Address of the sample page as DealershipReplies builds it for this server's base URL.
    QString pageUrl() const { return DealershipReplies::pushedPageUrl(m_server.baseUrl()); }
    std::shared_ptr<HtmlShowViewController> pushScreen(AppHarness &app, const QString &url)
    {
        auto screen = ViewController::make<HtmlShowViewController>();
        // The address is set before the push, so the screen has it when it appears.
        screen->setHtmlurl(url);
        app.navigation()->pushViewController(screen, false);
        // Only warns on timeout; the calling test then fails on its own checks.
        if (!waitFor([&] { return screen->isVisible(); }))
            qWarning("the screen did not show");
        return screen;
    }

    HttpStandIn m_server;
};

PADSIGN_TEST_MAIN(tst_HtmlShowViewController)
#include "tst_HtmlShowViewController.moc"
