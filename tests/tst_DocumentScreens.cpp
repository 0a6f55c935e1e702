// The document screens as the push channel opens them: documents and pages served by the stand-in
// on port 80 of this test's loopback address, messages pushed on port 23026 of the same address.
#include "common/LZNavigationController.h"
#include "common/SvUDIDTools.h"
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "devserver/PushServer.h"
#include "network/NetworkModel.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Button.h"
#include "platform/input/SignatureView.h"
#include "platform/web/WebView.h"
#include "platform/widgets/Window.h"
#include "push/GWSocketViewController.h"
#include "push/HtmlShowViewController.h"
#include "push/PDFSignViewController.h"
#include "push/SignAlert.h"
#include "support/DrawnDocument.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>


using namespace TestSupport;

namespace {

// The one loopback address for every server and URL in these tests. initTestCase hands it to
// SvUDIDTools, and base() builds the http addresses from it with no port, so they reach the server
// bound to port 80.
const QString kHost = QStringLiteral("127.0.7.7");

} // namespace

// Drives the app through AppHarness by taps and pushed messages. Each test checks which screen
// ends up on top and which requests reach m_http. Every test creates its own app, but both servers
// and their scripted replies are members that last for the whole run.
class tst_DocumentScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Binding happens once for the class, and a failed HTTP bind skips every test. The scripted
    // reply for the upload path answers all tests that sign;
    // screenDroppedWhileItsPageWaitsInAnAlert swaps it and puts it back.
    void initTestCase()
    {
        if (!m_http.listen(QHostAddress(kHost), 80))
            QSKIP("port 80 of the test address cannot be bound here (needs root)");
        QVERIFY2(m_push.listen(QHostAddress(kHost)), qPrintable(m_push.errorString()));
        SvUDIDTools::setSocketAddress(kHost);
        m_http.script(QStringLiteral("/4s/workorder/12345/sign/withpad.json"),
                      HttpStandIn::Reply::envelope(0, QStringLiteral("成功")));
    }
    // Clears the recorded requests before each test, so request checks see only that test's
    // traffic.
    void init() { m_http.clearRequests(); }

    // Sends the page address in the pdf list with type read. It waits until the page has loaded
    // and its request was recorded, then clicks the done element from script, which must bring the
    // push screen back to the top.
    void pushedPdfClosesWithThePage()
    {
        AppHarness app;
        GWSocketViewController *push = openPushScreen(app);
        QVERIFY(push);
        // Any address shows in the PDF screen; this page ends itself through the close scheme.
        send(pdfMessage(QJsonArray{DealershipReplies::pushedPageUrl(base())}, QStringLiteral("read")));
        QVERIFY(waitFor([&] { return top(app) == push->pdfsign().get(); }, 10000));
        PDFSignViewController *pdf = push->pdfsign().get();
        QVERIFY(waitFor(
            [&] {
                return pdf->webView()->estimatedProgress() == 1.0 &&
                       !m_http.requests(QStringLiteral("/samples/page.html")).isEmpty();
            },
            20000));
        pdf->webView()->page()->runJavaScript(QStringLiteral("document.getElementById('done').click();"));
        QVERIFY(waitFor([&] { return top(app) == push; }, 10000));
    }

    void pushedPdfSignedAndUploaded()
    {
        AppHarness app;
        // Sets the network state to 2 before the push screen opens, as the other uploading test
        // also does.
        NetworkModel::sharedNetworkModel()->setNetworkStats(2);
        GWSocketViewController *push = openPushScreen(app);
        QVERIFY(push);
        send(pdfMessage(QJsonArray{pdf(1)}, QStringLiteral("sign")));
        QVERIFY(waitFor([&] { return top(app) == push->pdfsign().get(); }, 10000));
        PDFSignViewController *screen = push->pdfsign().get();
        // A one-document set shows 1/1, and the sign type shows the sign button.
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/1"));
        QVERIFY(screen->signbtn()->isVisible());

        QVERIFY(signAndConfirm(app, screen));
        const QString path = QStringLiteral("/4s/workorder/12345/sign/withpad.json");
        QVERIFY(waitFor([&] { return !m_http.requests(path).isEmpty(); }, 10000));
        const HttpStandIn::Request request = m_http.requests(path).first();
        // The id sent as the number 678 in pdfMessage arrives as the text 678 in the upload form,
        // and the drawn signature travels in signedimage.
        QCOMPARE(request.field(QStringLiteral("workorderfileid")), QStringLiteral("678"));
        QVERIFY(!request.field(QStringLiteral("signedimage")).isEmpty());
        QVERIFY(waitFor([&] { return top(app) == push; }, 10000));
    }

    // The page's script raises an alert while the signature uploads; the upload closes the screen and
    // the next pushed set replaces it, so the screen goes while its page still waits in the alert.
    // Nothing crashes, the new set shows, and the alert left behind closes with a tap.
    void screenDroppedWhileItsPageWaitsInAnAlert()
    {
        AppHarness app;
        NetworkModel::sharedNetworkModel()->setNetworkStats(2);
        GWSocketViewController *push = openPushScreen(app);
        QVERIFY(push);
        send(pdfMessage(QJsonArray{DealershipReplies::pushedPageUrl(base())}, QStringLiteral("sign")));
        QVERIFY(waitFor([&] { return top(app) == push->pdfsign().get(); }, 10000));
        QPointer<PDFSignViewController> first(push->pdfsign().get());
        QVERIFY(waitFor([&] { return first->webView()->estimatedProgress() == 1.0; }, 20000));

        const QString path = QStringLiteral("/4s/workorder/12345/sign/withpad.json");
        // Replaces the upload reply for this test. The QPointer lets the handler skip the script
        // once the first screen is gone, the script raises the alert on the page's next turn, and
        // the 1000 ms delay keeps the upload pending while that alert opens.
        m_http.script(path, [first](const HttpStandIn::Request &) {
            if (first)
                first->webView()->page()->runJavaScript(
                    QStringLiteral("setTimeout(function () { alert('请稍候'); }, 0);"));
            return HttpStandIn::Reply::envelope(0, QStringLiteral("成功")).delayed(1000);
        });
        // Puts the plain reply back when the test returns, even through a failed QVERIFY, because
        // m_http and its scripts outlive this test.
        auto restore = qScopeGuard(
            [this, path] { m_http.script(path, HttpStandIn::Reply::envelope(0, QStringLiteral("成功"))); });
        // While the alert waits, this test's own waiting stands still below it: the road goes on from a
        // timer, as the socket and the person would.
        bool sentNext = false;
        bool closedAlert = false;
        QTimer road;
        connect(&road, &QTimer::timeout, this, [&] {
            // Acts only while an AlertController with the expected title is the top presented
            // controller. The first step sends the next set once the upload has closed the screen
            // back to push. The second taps the alert's first button once the first screen has
            // been destroyed, and each step runs once.
            auto *alert = qobject_cast<AlertController *>(AlertController::topPresentedController());
            if (!alert || alert->title() != QStringLiteral("提醒"))
                return;
            if (!sentNext && top(app) == push) {
                sentNext = true;
                send(pdfMessage(QJsonArray{pdf(3)}, QStringLiteral("read")));
            } else if (sentNext && !closedAlert && first.isNull()) {
                closedAlert = true;
                tap(alert->actionButton(0));
            }
        });
        road.start(50);
        QVERIFY(signAndConfirm(app, first));
        QVERIFY(waitFor([&] { return closedAlert; }, 30000));
        QVERIFY(waitFor([&] { return push->pdfsign() && top(app) == push->pdfsign().get(); }, 10000));
        // The first screen must be gone, and a request for 3.pdf shows that the replacing set
        // began loading.
        QVERIFY(first.isNull());
        QVERIFY(waitFor([&] { return !m_http.requests(QStringLiteral("/samples/docs/3.pdf")).isEmpty(); },
                        20000));
    }

    void updateWhileOnTheThirdDocument()
    {
        AppHarness app;
        GWSocketViewController *push = openPushScreen(app);
        QVERIFY(push);
        send(pdfMessage(QJsonArray{pdf(1), pdf(3), pdf(5)}, QStringLiteral("read")));
        QVERIFY(waitFor([&] { return top(app) == push->pdfsign().get(); }, 10000));
        PDFSignViewController *screen = push->pdfsign().get();
        auto *next = find<Button>(screen, "nextButton");
        // Two taps of the next button on a three-document set move the counter from 1/3 to 3/3.
        tap(next);
        tap(next);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("3/3"));

        // Cleared so that the 7.pdf request below can only come from the update.
        m_http.clearRequests();
        send(pdfMessage(QJsonArray{pdf(7), pdf(9)}, QStringLiteral("sign")));
        // A set pushed while the PDF screen is on top updates that same screen. The counter
        // restarts at 1 of the new count, the sign type brings the sign button, and a notice opens
        // whose text carries the count 2.
        QVERIFY(waitFor([&] { return screen->numlable()->text() == QLatin1String("1/2"); }, 10000));
        QCOMPARE(push->pdfsign().get(), screen); // updated, not pushed again
        QVERIFY(screen->signbtn()->isVisible());
        auto *notice = qobject_cast<AlertController *>(AlertController::topPresentedController());
        QVERIFY(notice);
        QCOMPARE(notice->message(),
                 QStringLiteral("共2份文件需要您的签署，1次签署即表明您对全部文件的认可！"));
        QVERIFY(waitFor([&] { return !m_http.requests(QStringLiteral("/samples/docs/7.pdf")).isEmpty(); },
                        10000));
    }

    void pushedPageClosesToThePushScreen()
    {
        AppHarness app;
        GWSocketViewController *push = openPushScreen(app);
        QVERIFY(push);
        send(htmlMessage());
        QVERIFY(waitFor([&] { return top(app) == push->htmlshow().get(); }, 10000));
        HtmlShowViewController *page = push->htmlshow().get();
        // htmlMessage sends only a path, and the screen's htmlurl holds the full address on kHost.
        QCOMPARE(page->htmlurl(), QStringLiteral("http://%1/samples/page.html").arg(kHost));
        QVERIFY(waitFor(
            [&] {
                return page->webView()->estimatedProgress() == 1.0 &&
                       !m_http.requests(QStringLiteral("/samples/page.html")).isEmpty();
            },
            20000));
        page->webView()->page()->runJavaScript(QStringLiteral("document.getElementById('done').click();"));
        QVERIFY(waitFor([&] { return top(app) == push; }, 10000));
    }

    void pushedPageBackGoesHome()
    {
        AppHarness app;
        GWSocketViewController *push = openPushScreen(app);
        QVERIFY(push);
        QPointer<GWSocketViewController> pushGuard(push);
        send(htmlMessage());
        QVERIFY(waitFor([&] { return top(app) == push->htmlshow().get(); }, 10000));
        // Back from a pushed page goes to the root screen, not to the push screen. After that only
        // the QPointer is checked, which turns null once the push screen is deleted.
        tap(find<Button>(push->htmlshow().get(), "backButton"));
        QVERIFY(waitFor([&] { return app.navigation()->viewControllers().size() == 1; }, 5000));
        QVERIFY(
            waitFor([&] { return pushGuard.isNull(); }, 5000)); // the push screen and its connection are gone
    }

    void webSystemEntry()
    {
        AppHarness app;
        tap(find<Button>(app.window(), "webEntry"));
        // The web entry opens an HtmlShowViewController on the /4s address of kHost without any
        // pushed message.
        QVERIFY(waitFor([&] { return qobject_cast<HtmlShowViewController *>(top(app)); }));
        auto *page = qobject_cast<HtmlShowViewController *>(top(app));
        QVERIFY(page);
        QCOMPARE(page->htmlurl(), QStringLiteral("http://%1/4s").arg(kHost));
        QVERIFY(waitFor([&] { return !m_http.requests(QStringLiteral("/4s")).isEmpty(); }, 20000));
        tap(find<Button>(page, "backButton"));
        QVERIFY(waitFor([&] { return app.navigation()->viewControllers().size() == 1; }));
    }

    void screenshots_data()
    {
        addDeviceRows();
    }
    void screenshots()
    {
        QFETCH(bool, phone);
        AppHarness app(phone ? Device::phone() : Device::pad());
        GWSocketViewController *push = openPushScreen(app);
        QVERIFY(push);
        send(pdfMessage(QJsonArray{pdf(3)}, QStringLiteral("sign")));
        QVERIFY(waitFor([&] { return top(app) == push->pdfsign().get(); }, 10000));
        QVERIFY(waitFor([&] { return DrawnDocument::showsPdfPages(push->pdfsign()->webView()); }));
        // KQHUDDismiss keeps the HUD out of the picture, and the fixed waits give the screen time
        // to draw after the last checked condition.
        KQHUDDismiss();
        QTest::qWait(800);
        screenshot(app.window(), phone ? "pushed-pdf-phone" : "pushed-pdf-pad");

        send(htmlMessage());
        QVERIFY(waitFor([&] { return top(app) == push->htmlshow().get(); }, 10000));
        QVERIFY(waitFor([&] { return push->htmlshow()->webView()->estimatedProgress() == 1.0; }, 20000));
        KQHUDDismiss();
        QTest::qWait(1200);
        screenshot(app.window(), phone ? "pushed-page-phone" : "pushed-page-pad");
    }

private:
    [[nodiscard]] QString base() const { return QStringLiteral("http://") + kHost; }
    // For example, pdf(3) is the address the screen then requests as /samples/docs/3.pdf.
    [[nodiscard]] QString pdf(int fileId) const { return DealershipReplies::pdfUrl(base(), fileId); }
    // The top screen once its push has come to rest.
    static ViewController *top(AppHarness &app)
    {
        // Returns nullptr while the navigation animates, so a waitFor comparing it to a live
        // screen keeps waiting until the push is over.
        return app.navigation()->isTransitioning() ? nullptr : app.navigation()->topViewController();
    }

    static QJsonObject pdfMessage(const QJsonArray &documents, const QString &pdftype)
    {
        // workorderid 12345 matches the upload path scripted in initTestCase, and workorderfileid
        // 678 is the id the upload test expects to see in the form.
        return QJsonObject{{QStringLiteral("messagetype"), QStringLiteral("pdf")},
                           {QStringLiteral("sourcetype"), QStringLiteral("pdf")},
                           {QStringLiteral("workorderid"), 12345},
                           {QStringLiteral("pdftype"), pdftype},
                           {QStringLiteral("workorderfileid"), 678},
                           {QStringLiteral("pdf"), documents}};
    }
    static QJsonObject htmlMessage()
    {
        return QJsonObject{{QStringLiteral("messagetype"), QStringLiteral("html")},
                           {QStringLiteral("url"), QStringLiteral("/samples/page.html")}};
    }

    // Opens the push screen from the advisor entry, then waits until its socket is connected and
    // the push server has seen a pad, whose number send() then addresses. Returns nullptr on any
    // timeout, so callers check it with QVERIFY.
    GWSocketViewController *openPushScreen(AppHarness &app)
    {
        tap(find<Button>(app.window(), "advisorEntry"));
        if (!waitFor([&] { return qobject_cast<GWSocketViewController *>(top(app)); }))
            return nullptr;
        auto *push = qobject_cast<GWSocketViewController *>(top(app));
        if (!waitFor([&] { return push->socket() && push->socket()->isConnected() && m_push.lastPad() != 0; },
                     10000))
            return nullptr;
        m_pad = m_push.lastPad();
        KQHUDDismiss(); // "连接成功" would take the next taps
        return push;
    }
    void send(const QJsonObject &message)
    {
        // A failed send only warns, so the test fails at its next wait instead.
        if (!m_push.send(m_pad, PushServer::messageLine(message)))
            qWarning("the pad is not connected");
    }
    // Signs with one stroke in the signature dialog and confirms; false when the dialog did not show.
    static bool signAndConfirm(AppHarness &app, PDFSignViewController *screen)
    {
        KQHUDDismiss();
        tap(screen->signbtn());
        auto *dialog = app.window()->findChild<SignAlert *>();
        // Drawing starts only once the dialog is visible and no longer popping, so the stroke
        // lands on the settled signature view. The stroke runs from 20 %, 40 % to 80 %, 60 % of
        // the view's size.
        if (!dialog || !waitFor([&] { return dialog->isVisible() && !dialog->isPopping(); }))
            return false;
        const QSizeF size(dialog->signview()->size());
        drag(dialog->signview(), QPointF(size.width() * 0.2, size.height() * 0.4),
             QPointF(size.width() * 0.8, size.height() * 0.6), 12, 20);
        // The confirm button is found by its title; if none matches, the function returns false
        // after drawing.
        for (Button *button : dialog->findChildren<Button *>()) {
            if (button->title() == QStringLiteral("确定")) {
                tap(button);
                return true;
            }
        }
        return false;
    }
    // Shared by all tests: init clears its requests, but a scripted reply stays until a test
    // replaces it.
    HttpStandIn m_http;
    PushServer m_push;
    // Zero until openPushScreen records the pad the push server last saw.
    int m_pad = 0;
};

PADSIGN_TEST_MAIN(tst_DocumentScreens)
#include "tst_DocumentScreens.moc"
