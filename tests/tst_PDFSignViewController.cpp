/*
 * Drives PDFSignViewController through an AppHarness against a local HttpStandIn server, checking
 * what the screen shows and what it asks the server for. pushScreen builds each screen with work
 * id 12345, file id 678, a pdftype value and a list of document URLs, then pushes it onto the
 * harness's navigation and waits for it to show. Tests then tap buttons, post the "updatepdfui"
 * notification, emit web view signals or send input events, and wait on the widgets' state or on
 * the server's request log. The server listens once for the whole run and its log is cleared
 * before each test, so request counts only see the current test. Upload tests call prepareUpload
 * first so the app's network calls reach the same server.
 */
#include "common/LZNavigationController.h"
#include "common/SvUDIDTools.h"
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "network/NetworkModel.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/ProgressView.h"
#include "platform/widgets/ScrollView.h"
#include "platform/input/SignatureView.h"
#include "platform/web/PdfDocumentView.h"
#include "platform/web/WebView.h"
#include "platform/widgets/Window.h"
#include "push/PDFSignViewController.h"
#include "push/SignAlert.h"
#include "support/DrawnDocument.h"
#include "support/HandWrittenPdf.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>

using namespace TestSupport;
using namespace DrawnDocument;

namespace {

// A loopback address; the server listens here, and every document and page URL is built from its
// base URL.
const QHostAddress kServerAddress(QStringLiteral("127.0.0.71"));

// Arguments for pushScreen: how many document URLs go into the set, and the pdftype value, which
// stays an undefined JSON value unless a test gives one.
struct Set
{
    int documents = 1;
    QJsonValue pdftype = QJsonValue(QJsonValue::Undefined);
};

} // namespace

class tst_PDFSignViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Listens once for all tests; a failure prints the server's error text.
    void initTestCase() { QVERIFY2(m_server.listen(kServerAddress), qPrintable(m_server.errorString())); }
    // Clearing the log before each test keeps requests() and requestCount() to this test's own
    // traffic.
    void init() { m_server.clearRequests(); }

    void counterAndSignButton_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<QJsonValue>("pdftype");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("signShown");
        QTest::addColumn<QString>("notice");
        // The notice names the number of documents in the set, here three.
        const QString noticeOfThree =
            QStringLiteral("共3份文件需要您的签署，1次签署即表明您对全部文件的认可！");
        QTest::newRow("one, sign") << 1 << QJsonValue(QStringLiteral("sign")) << "1/1" << true << "";
        QTest::newRow("three, sign") << 3 << QJsonValue(QStringLiteral("sign")) << "1/3" << true
                                     << noticeOfThree;
        // "Sign" with a capital leaves the button hidden, so pdftype is matched case by case.
        QTest::newRow("three, Sign") << 3 << QJsonValue(QStringLiteral("Sign")) << "1/3" << false << "";
        QTest::newRow("one, read") << 1 << QJsonValue(QStringLiteral("read")) << "1/1" << false << "";
        QTest::newRow("three, none") << 3 << QJsonValue(QJsonValue::Undefined) << "1/3" << false << "";
        // With no documents the counter reads "0/0", the sign button still shows, and no request
        // is made, as checked at the end.
        QTest::newRow("empty set, sign") << 0 << QJsonValue(QStringLiteral("sign")) << "0/0" << true << "";
    }
    void counterAndSignButton()
    {
        QFETCH(int, documents);
        QFETCH(QJsonValue, pdftype);
        QFETCH(QString, counter);
        QFETCH(bool, signShown);
        QFETCH(QString, notice);
        AppHarness app;
        auto screen = pushScreen(app, {documents, pdftype});
        QCOMPARE(screen->numlable()->text(), counter);
        QCOMPARE(screen->signbtn()->isVisible(), signShown);
        // The top presented controller may be something other than an alert; qobject_cast then
        // gives null.
        auto *alert = qobject_cast<AlertController *>(AlertController::topPresentedController());
        if (notice.isEmpty()) {
            QVERIFY(!alert);
        } else {
            QVERIFY(alert);
            QCOMPARE(alert->title(), QStringLiteral("提示"));
            QCOMPARE(alert->message(), notice);
            QCOMPARE(alert->numberOfActions(), 1);
            QCOMPARE(alert->actionTitle(0), QStringLiteral("我知道了"));
            tap(alert->actionButton(0));
            // Waits until no alert is on top any more, so the check below sees the screen itself.
            QVERIFY(waitFor([&] {
                return !AlertController::topPresentedController() ||
                       !qobject_cast<AlertController *>(AlertController::topPresentedController());
            }));
            QCOMPARE(app.navigation()->topViewController(), screen.get());
        }
        QCOMPARE(screen->current(), 0);
        QVERIFY(app.navigation()->navigationBar()->isHidden());
        // documents() starts at id 1, so the first document's path is docPath(1); its load may
        // take up to ten seconds.
        if (documents > 0)
            QVERIFY(waitFor([&] { return !m_server.requests(docPath(1)).isEmpty(); }, 10000));
        else
            QCOMPARE(m_server.requestCount(), 0);
    }

    void frameLayout_data()
    {
        // addDeviceRows supplies the bool "phone" column fetched below, one row per device.
        addDeviceRows();
    }
    void frameLayout()
    {
        QFETCH(bool, phone);
        AppHarness app(phone ? Device::phone() : Device::pad());
        auto screen = pushScreen(app, {3, QStringLiteral("sign")});
        // Expected window sizes: 375 by 667 points on the phone, 768 by 1024 on the pad.
        const QSizeF size = phone ? QSizeF(375, 667) : QSizeF(768, 1024);
        QWidget *window = app.window();

        QCOMPARE(frameIn(screen->webview_Base()), QRectF(QPointF(0, 0), size));
        // The web view fills its zoom container, measured in the container's own coordinates.
        QCOMPARE(frameIn(screen->webView(), screen->webview_Base()), QRectF(QPointF(0, 0), size));
        // The loading bar is a 4-point strip across the top of the screen.
        QCOMPARE(frameIn(screen->progressView()), QRectF(0, 0, size.width(), 4));
        QCOMPARE(screen->webview_Base()->minimumZoomScale(), 1.0);
        QCOMPARE(screen->webview_Base()->maximumZoomScale(), 2.0);
        QCOMPARE(screen->webview_Base()->zoomScale(), 1.0);

        const qreal back = phone ? 30 : 40;
        QCOMPARE(frameIn(find<Button>(window, "backButton")), QRectF(15, 15, back, back));
        const qreal barHeight = phone ? 35 : 50;
        const qreal stepWidth = phone ? 60 : 90;
        const QRectF bar = frameIn(find(window, "bottomBar"));
        // The bottom bar sits 10 points above the window's lower edge; on the pad its top is 1024
        // - 10 - 50 = 964.
        QCOMPARE(bar, QRectF(0, size.height() - 10 - barHeight, size.width(), barHeight));
        auto *previous = find<Button>(window, "previousButton");
        auto *next = find<Button>(window, "nextButton");
        QCOMPARE(previous->tag(), 1);
        QCOMPARE(next->tag(), 2);
        QCOMPARE(frameIn(previous), QRectF(15, bar.top(), stepWidth, barHeight));
        // Each step control starts one point after the previous one: on the phone the counter is
        // at 15 + 60 + 1 = 76 and next at 15 + 2 * 61 = 137.
        QCOMPARE(frameIn(screen->numlable()), QRectF(15 + stepWidth + 1, bar.top(), stepWidth, barHeight));
        QCOMPARE(frameIn(next), QRectF(15 + 2 * (stepWidth + 1), bar.top(), stepWidth, barHeight));
        const qreal signWidth = phone ? 90 : 120;
        // The sign button keeps a 15-point right margin; on the pad its left edge is 768 - 15 -
        // 120 = 633.
        QCOMPARE(frameIn(screen->signbtn()),
                 QRectF(size.width() - 15 - signWidth, bar.top(), signWidth, barHeight));

        const QPalette counter = screen->numlable()->palette();
        QCOMPARE(counter.color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(counter.color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(screen->numlable()->alignment(), Qt::AlignCenter);
    }

    void stepsStopAtTheEnds()
    {
        AppHarness app;
        auto screen = pushScreen(app, {3, QStringLiteral("read")});
        auto *previous = find<Button>(app.window(), "previousButton");
        auto *next = find<Button>(app.window(), "nextButton");

        // Stepping back from the first document only shows a toast and leaves the counter at
        // "1/3".
        tap(previous);
        QCOMPARE(hudText(), QStringLiteral("当前为第一篇"));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/3"));
        KQHUDDismiss(); // the toast's mask takes every tap while it shows
        tap(next);
        tap(next);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("3/3"));
        QCOMPARE(screen->current(), 2);
        // Waiting for the third document to be asked for first means the later rise in
        // requestCount comes from stepping back, not from this load.
        QVERIFY(waitFor([&] { return !m_server.requests(docPath(3)).isEmpty(); }, 10000));
        const int loads = m_server.requestCount();
        // Next at the last document shows only the end toast; the counter stays "3/3".
        tap(next);
        QCOMPARE(hudText(), QStringLiteral("当前为最后一篇"));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("3/3"));
        KQHUDDismiss();
        tap(previous);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/3"));
        QVERIFY(waitFor([&] { return m_server.requestCount() > loads; }, 10000));
        // The newest request after stepping back is for the second document.
        QCOMPARE(m_server.requests().last().path, docPath(2));
    }

    // In an empty set both step buttons give their end toast and the counter stays "0/0".
    void emptySetStaysAtZero()
    {
        AppHarness app;
        auto screen = pushScreen(app, {0, QStringLiteral("sign")});
        tap(find<Button>(app.window(), "nextButton"));
        QCOMPARE(hudText(), QStringLiteral("当前为最后一篇"));
        KQHUDDismiss();
        tap(find<Button>(app.window(), "previousButton"));
        QCOMPARE(hudText(), QStringLiteral("当前为第一篇"));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("0/0"));
    }

    void updateRestartsTheSet()
    {
        AppHarness app;
        auto screen = pushScreen(app, {3, QStringLiteral("read")});
        auto *next = find<Button>(app.window(), "nextButton");
        tap(next);
        tap(next);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("3/3"));

        // documents(2, 20) gives the URLs for ids 20 and 21; after the notification the screen
        // starts the new set at its first entry, id 20.
        screen->setPdfarry(documents(2, 20));
        screen->setPdftype(QStringLiteral("sign"));
        NotificationCenter::defaultCenter().post(QStringLiteral("updatepdfui"));
        QCOMPARE(screen->current(), 0);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/2"));
        QVERIFY(screen->signbtn()->isVisible());
        auto *alert = qobject_cast<AlertController *>(AlertController::topPresentedController());
        QVERIFY(alert);
        QCOMPARE(alert->message(),
                 QStringLiteral("共2份文件需要您的签署，1次签署即表明您对全部文件的认可！"));
        // The stack still holds two controllers: the update redrew this screen and did not push
        // another.
        QCOMPARE(app.navigation()->viewControllers().size(), 2);
        QVERIFY(waitFor([&] { return !m_server.requests(docPath(20)).isEmpty(); }, 10000));
    }

    // An update whose "pdf" gives no document, or whose first entry is no address, shows no page: the
    // previous set's document never stays on screen to be signed for the new work order.
    void updateWithoutDocumentsShowsNoPage_data()
    {
        QTest::addColumn<QJsonValue>("pdf");
        QTest::addColumn<QString>("counter");
        // For these three values the counter keeps its earlier "2/2", while an array with one bad
        // entry below gives "1/1".
        QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << "2/2";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "2/2";
        QTest::newRow("a text, not a list")
            << QJsonValue(QStringLiteral("http://127.0.0.71/samples/docs/9.pdf")) << "2/2";
        QTest::newRow("an entry that is no text") << QJsonValue(QJsonArray{42}) << "1/1";
        QTest::newRow("an entry that is no URL")
            << QJsonValue(QJsonArray{QStringLiteral("::no url")}) << "1/1";
    }
    void updateWithoutDocumentsShowsNoPage()
    {
        QFETCH(QJsonValue, pdf);
        QFETCH(QString, counter);
        AppHarness app;
        auto screen = pushScreen(app, {2, QStringLiteral("read")});
        tap(find<Button>(app.window(), "nextButton"));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/2"));
        auto documentShows = [&] { return showsPdfPages(screen->webView()); };
        QVERIFY(waitFor(documentShows));
        // Clearing here lets the loop at the end see only the requests made after the update.
        m_server.clearRequests();

        screen->setPdftype(QStringLiteral("sign"));
        screen->setPdfarry(pdf);
        NotificationCenter::defaultCenter().post(QStringLiteral("updatepdfui"));
        QCOMPARE(screen->current(), 0);
        QCOMPARE(screen->numlable()->text(), counter);
        QVERIFY(screen->signbtn()->isVisible());
        // First waits for the old page to go, then waits another second and checks it has not come
        // back.
        QVERIFY(waitFor([&] { return !documentShows(); }, 2000));
        QTest::qWait(1000);
        QVERIFY(!documentShows());
        // No document was asked for (the engine's own icon request aside).
        for (const HttpStandIn::Request &request : m_server.requests())
            QVERIFY2(!request.path.startsWith(QLatin1String("/samples/docs/")), qPrintable(request.path));
    }

    void loadingBar()
    {
        AppHarness app;
        // With no documents nothing loads, so only the progress values emitted by hand below move
        // the bar.
        auto screen = pushScreen(app, {0, QJsonValue(QJsonValue::Undefined)});
        ProgressView *bar = screen->progressView();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->progress(), 0.0);

        WebView *web = screen->webView();
        Q_EMIT web->estimatedProgressChanged(0.3);
        QVERIFY(bar->isVisible());
        // targetProgress follows each value at once, while progress moves towards it over time, as
        // the wait below shows.
        QCOMPARE(bar->targetProgress(), 0.3);
        Q_EMIT web->estimatedProgressChanged(0.8);
        QCOMPARE(bar->targetProgress(), 0.8);
        QVERIFY(waitFor([&] { return bar->progress() == 0.8; }, 1000));
        // Times how long the bar stays after reaching 1.0; it must take at least 650 ms to hide.
        QElapsedTimer clock;
        clock.start();
        Q_EMIT web->estimatedProgressChanged(1.0);
        QCOMPARE(bar->targetProgress(), 1.0);
        QVERIFY(waitFor([&] { return bar->isHidden(); }, 2000));
        QVERIFY2(clock.elapsed() >= 650, qPrintable(QString::number(clock.elapsed())));
        // Once hidden, the bar's progress is back at 0, ready for the next load.
        QCOMPARE(bar->progress(), 0.0);
        // A new load shows it again.
        Q_EMIT web->estimatedProgressChanged(0.1);
        QVERIFY(bar->isVisible());
    }

    void pageSignalsItsEnd()
    {
        AppHarness app;
        auto screen = pushScreen(app, {0, QJsonValue(QJsonValue::Undefined)});
        // The guard watches the screen's QObject, so the test can see it destroyed after its own
        // shared pointer is dropped.
        QPointer<PDFSignViewController> guard(screen.get());
        // The stack depth expected once this screen has popped.
        const int below = int(app.navigation()->viewControllers().size()) - 1;
        QSignalSpy finished(screen->webView(), &WebView::navigationFinished);
        screen->setPdfarry(QJsonArray{DealershipReplies::pushedPageUrl(m_server.baseUrl())});
        screen->initview();
        // The pushed page must finish loading before its "done" element can be clicked.
        QVERIFY(finished.wait(20000));
        // Dropping the test's reference lets the screen be destroyed once the navigation lets it
        // go, which the last wait checks through the guard.
        screen.reset();
        // Clicking the page's "done" element must pop the screen and then free it.
        guard->webView()->page()->runJavaScript(QStringLiteral("document.getElementById('done').click();"));
        QVERIFY(waitFor([&] { return app.navigation()->viewControllers().size() == below; }, 10000));
        QVERIFY(waitFor([&] { return guard.isNull(); }, 5000));
    }

    void scriptAlert()
    {
        // The page raises an alert and only then sets its title to "after", so the title shows
        // whether the script has gone past the alert.
        m_server.script(
            QStringLiteral("/alert.html"),
            HttpStandIn::Reply::raw("<html><head><meta charset=\"utf-8\"><title>start</title></head><body>"
                                    "<script>alert('请核对车牌'); document.title = 'after';</script>"
                                    "</body></html>",
                                    "text/html;charset=UTF-8"));
        AppHarness app;
        auto screen = pushScreen(app, {0, QJsonValue(QJsonValue::Undefined)});
        // The page waits inside its alert, so the alert is looked at and closed from the event loop.
        QString title, message, button, pageTitleMeanwhile;
        // Polls every 50 ms for the alert, reads its texts, then taps its only button.
        QTimer closer;
        closer.setInterval(50);
        connect(&closer, &QTimer::timeout, this, [&] {
            auto *alert = qobject_cast<AlertController *>(AlertController::topPresentedController());
            // Keeps polling until an alert is presented and visible.
            if (!alert || !alert->isVisible())
                return;
            closer.stop();
            title = alert->title();
            message = alert->message();
            button = alert->actionTitle(0);
            // Read while the alert is still open; the check below needs it not yet to be "after",
            // proving the page's script waits on the alert.
            pageTitleMeanwhile = screen->webView()->title();
            tap(alert->actionButton(0));
        });
        closer.start();
        screen->setPdfarry(QJsonArray{m_server.baseUrl() + QStringLiteral("/alert.html")});
        screen->initview();
        QVERIFY(waitFor([&] { return screen->webView()->title() == QLatin1String("after"); }, 20000));
        QCOMPARE(title, QStringLiteral("提醒"));
        QCOMPARE(message, QStringLiteral("请核对车牌"));
        QCOMPARE(button, QStringLiteral("知道了"));
        QVERIFY(pageTitleMeanwhile != QLatin1String("after"));
        // Removes the scripted page so later tests no longer get it.
        m_server.unscript(QStringLiteral("/alert.html"));
    }

    void backButtonPops()
    {
        AppHarness app;
        auto screen = pushScreen(app, {1, QStringLiteral("sign")});
        tap(find<Button>(app.window(), "backButton"));
        // The back button pops the screen, leaving one controller on the stack.
        QVERIFY(waitFor([&] { return app.navigation()->viewControllers().size() == 1; }));
    }

    void comesBackWithItsDocument()
    {
        AppHarness app;
        auto screen = pushScreen(app, {2, QStringLiteral("read")});
        tap(find<Button>(app.window(), "nextButton"));
        QVERIFY(waitFor([&] { return !m_server.requests(docPath(2)).isEmpty(); }, 10000));
        m_server.clearRequests();

        // Pushing another controller and popping back must make the screen load its current
        // document, the second one, again.
        auto other = ViewController::make<KQViewController>();
        app.navigation()->pushViewController(other, false);
        app.navigation()->popViewControllerAnimated(false);
        QVERIFY(waitFor([&] { return !m_server.requests(docPath(2)).isEmpty(); }, 10000));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/2"));
        QVERIFY(screen->webView()->isVisible());
        // The web view is back inside the zoom container, one widget level down.
        QCOMPARE(screen->webView()->parentWidget()->parentWidget(), screen->webview_Base());
        // The bar follows the new load again.
        QVERIFY(waitFor([&] { return screen->progressView()->targetProgress() > 0; }, 10000));
    }

    void upload_data()
    {
        QTest::addColumn<QJsonValue>("workid");
        QTest::addColumn<QJsonValue>("fileid");
        QTest::addColumn<int>("replyCode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<bool>("closes");
        // The upload goes by POST to a path holding the work id; the file id travels as the form
        // field "workorderfileid".
        QTest::newRow("accepted") << QJsonValue(12345) << QJsonValue(678) << 0
                                  << "/4s/workorder/12345/sign/withpad.json"
                                  << "678" << true;
        // Whole-number doubles must appear without a fraction: 12345.0 gives "12345" in the path
        // and 678.0 gives "678" in the field.
        QTest::newRow("ids as whole doubles")
            << QJsonValue(12345.0) << QJsonValue(678.0) << 0 << "/4s/workorder/12345/sign/withpad.json"
            << "678" << true;
        QTest::newRow("ids as digit text")
            << QJsonValue(QStringLiteral("12345")) << QJsonValue(QStringLiteral("678")) << 0
            << "/4s/workorder/12345/sign/withpad.json"
            << "678" << true;
        // A reply code other than 0 keeps the screen open with the server's message in a HUD, and
        // a second try is then made.
        QTest::newRow("refused by the server")
            << QJsonValue(12345) << QJsonValue(678) << 1 << "/4s/workorder/12345/sign/withpad.json"
            << "678" << false;
    }
    void upload()
    {
        QFETCH(QJsonValue, workid);
        QFETCH(QJsonValue, fileid);
        QFETCH(int, replyCode);
        QFETCH(QString, path);
        QFETCH(QString, fileText);
        QFETCH(bool, closes);
        // Scripts the reply envelope: code 0 with "成功", otherwise the failure message the test
        // later expects in the HUD.
        m_server.script(path,
                        HttpStandIn::Reply::envelope(replyCode, replyCode ? QStringLiteral("签名保存失败")
                                                                          : QStringLiteral("成功")));
        AppHarness app;
        prepareUpload();
        auto screen = pushScreen(app, {1, QStringLiteral("sign")});
        screen->setWorkid(workid);
        screen->setWorkorderfileid(fileid);
        QPointer<PDFSignViewController> guard(screen.get());
        // Stack depth with the screen on top; a successful upload must leave it one lower.
        const qsizetype depth = app.navigation()->viewControllers().size();

        QVERIFY(signOnce(app, screen.get()));
        // On timeout the HUD text is printed to show what the screen reported instead.
        QVERIFY2(waitFor([&] { return !m_server.requests(path).isEmpty(); }, 10000), qPrintable(hudText()));
        const HttpStandIn::Request request = m_server.requests(path).first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.field(QStringLiteral("workorderfileid")), fileText);
        // The "signedimage" field carries the drawn signature as base64 PNG, which must decode to
        // an image.
        const QImage signature = QImage::fromData(
            QByteArray::fromBase64(request.field(QStringLiteral("signedimage")).toLatin1()), "PNG");
        QVERIFY(!signature.isNull());
        // Exactly two fields are sent: the file id and the image.
        QCOMPARE(request.fields.size(), 2);
        if (closes) {
            QVERIFY(waitFor([&] { return app.navigation()->viewControllers().size() == depth - 1; }, 5000));
        } else {
            QVERIFY(waitFor([&] { return hudText() == QStringLiteral("签名保存失败"); }, 5000));
            QCOMPARE(app.navigation()->topViewController(), screen.get());
            QCOMPARE(screen->numlable()->text(), QStringLiteral("1/1"));
            QVERIFY(screen->signbtn()->isVisible());
            // Another try goes through.
            m_server.script(path, HttpStandIn::Reply::envelope(0, QStringLiteral("成功")));
            QVERIFY(signOnce(app, screen.get()));
            QVERIFY(waitFor([&] { return app.navigation()->viewControllers().size() == depth - 1; }, 10000));
            // Two requests in all: the refused one and the accepted retry.
            QCOMPARE(m_server.requests(path).size(), 2);
        }
        m_server.unscript(path);
    }

    void incompleteIdsSendNothing_data()
    {
        QTest::addColumn<QJsonValue>("workid");
        QTest::addColumn<QJsonValue>("fileid");
        // Each row has one id that is absent or not a whole number; the screen must refuse to sign
        // at all.
        QTest::newRow("no work order") << QJsonValue(QJsonValue::Undefined) << QJsonValue(678);
        QTest::newRow("no file") << QJsonValue(12345) << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("work order as words") << QJsonValue(QStringLiteral("工单12345")) << QJsonValue(678);
        // 678.5 is refused, while 678.0 in upload_data is accepted.
        QTest::newRow("file id with a fraction") << QJsonValue(12345) << QJsonValue(678.5);
    }
    void incompleteIdsSendNothing()
    {
        QFETCH(QJsonValue, workid);
        QFETCH(QJsonValue, fileid);
        AppHarness app;
        prepareUpload();
        auto screen = pushScreen(app, {1, QStringLiteral("sign")});
        screen->setWorkid(workid);
        screen->setWorkorderfileid(fileid);
        tap(screen->signbtn());
        QCOMPARE(hudForm(), ProgressHUD::Form::Error);
        QCOMPARE(hudText(), QStringLiteral("工单信息不完整，无法签署"));
        QVERIFY(!app.window()->findChild<SignAlert *>());
        // Gives any request that was wrongly started time to reach the server before the log is
        // checked.
        QTest::qWait(300);
        for (const HttpStandIn::Request &request : m_server.requests())
            QVERIFY2(!request.path.endsWith(QLatin1String("/sign/withpad.json")), qPrintable(request.path));
        QCOMPARE(app.navigation()->topViewController(), screen.get());
    }

    void zoom_data()
    {
        QTest::addColumn<qreal>("requested");
        QTest::addColumn<qreal>("scale");
        // The zoom scale is kept within the container's range of 1.0 to 2.0: 3.0 gives 2.0 and 0.5
        // gives 1.0.
        QTest::newRow("within") << 1.5 << 1.5;
        QTest::newRow("above the maximum") << 3.0 << 2.0;
        QTest::newRow("below the minimum") << 0.5 << 1.0;
    }
    void zoom()
    {
        QFETCH(qreal, requested);
        QFETCH(qreal, scale);
        AppHarness app;
        auto screen = pushScreen(app, {0, QJsonValue(QJsonValue::Undefined)});
        ScrollView *base = screen->webview_Base();
        base->setZoomScale(requested);
        QCOMPARE(base->zoomScale(), scale);
        const QSizeF size(768, 1024);
        // The default harness window is 768 by 1024, so at scale 1.5 the content is 1152 by 1536,
        // and the web view takes the same size.
        QCOMPARE(base->contentSize(), size * scale);
        QCOMPARE(QSizeF(screen->webView()->size()), size * scale);
        // The web view's own zoom factor follows the container's scale.
        QCOMPARE(screen->webView()->zoomFactor(), scale);
        // Content at least as large as the container stays at the top-left corner.
        QCOMPARE(screen->webView()->pos(), QPoint(0, 0));
    }

    void smallerContentIsCentred()
    {
        AppHarness app;
        auto screen = pushScreen(app, {0, QJsonValue(QJsonValue::Undefined)});
        ScrollView *base = screen->webview_Base();
        base->setMinimumZoomScale(0.5); // only to see the rule at work
        base->setZoomScale(0.5);
        // At 0.5 the content is 384 by 512, centred in 768 by 1024: (768 - 384) / 2 = 192 and
        // (1024 - 512) / 2 = 256.
        QCOMPARE(frameIn(screen->webView(), base), QRectF(192, 256, 384, 512));
        base->setZoomScale(2.0);
        // At 2.0 the content is larger than the container and sits at the origin.
        QCOMPARE(frameIn(screen->webView(), base), QRectF(0, 0, 1536, 2048));
    }

    void ctrlWheelZoomsAndLoadsScrollBack()
    {
        AppHarness app;
        auto screen = pushScreen(app, {2, QJsonValue(QStringLiteral("read"))});
        // The document must be fully loaded before the wheel events are sent.
        QVERIFY(waitFor([&] { return screen->webView()->estimatedProgress() == 1.0; }, 20000));
        ScrollView *base = screen->webview_Base();
        // Wheel events go to the web view's focus proxy when it has one, the widget that gets its
        // input.
        QWidget *target =
            screen->webView()->focusProxy() ? screen->webView()->focusProxy() : screen->webView();
        const QPoint at = target->rect().center();
        // Ten upward notches with Ctrl held zoom well past the maximum, so the scale ends clamped
        // at 2.0.
        for (int notch = 0; notch < 10; ++notch) {
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(target, &wheel);
        }
        QCOMPARE(base->zoomScale(), 2.0);
        // Moving the container by hand; loading the next document must bring the offset back to
        // the origin while keeping the zoom.
        base->setContentOffset(QPointF(200, 300));
        QCOMPARE(base->contentOffset(), QPointF(200, 300));
        // Closes any HUD, whose mask would otherwise take the tap on next.
        KQHUDDismiss();
        tap(find<Button>(app.window(), "nextButton"));
        QVERIFY(waitFor([&] { return base->contentOffset() == QPointF(0, 0); }, 20000));
        QCOMPARE(base->zoomScale(), 2.0);
    }

    // Enlarged by the container, the page is drawn anew at its new size: its letters twice as large and
    // their edges as sharp as before, not a picture of the page made larger.
    void zoomDrawsSharpPages()
    {
        AppHarness app;
        auto screen = pushScreen(app, {1, QJsonValue(QStringLiteral("read"))});
        QVERIFY(waitFor([&] { return showsPdfPages(screen->webView()); }));
        QVERIFY(waitFor([&] { return screen->progressView()->isHidden(); }));
        // The strip starts at y 8, below the 4-point loading bar, so the bar does not enter the
        // measurements.
        const QRect top(0, 8, 768, 232); // below the loading bar's place
        const QImage normal = grabbed(app.window());
        ScrollView *base = screen->webview_Base();
        // Waiting for pagesDrawn makes the zoomed grab show the page redrawn at its new size.
        QSignalSpy drawn(screen->webView()->pdfView(), &PdfDocumentView::pagesDrawn);
        base->setZoomScale(2.0);
        QVERIFY(waitFor([&] { return !drawn.isEmpty(); }));
        const QImage zoomed = grabbed(app.window());
        // The page's frame, 40 of its 840 pixels in from the corner, lies twice as far in.
        const QRect before = inkBox(normal, top);
        const QRect after = inkBox(zoomed, top);
        // Allows two pixels of rounding in each direction.
        QVERIFY2(qAbs(after.left() - 2 * before.left()) <= 2 && qAbs(after.top() - 2 * before.top()) <= 2,
                 qPrintable(QStringLiteral("%1,%2 then %3,%4").arg(before.left()).arg(before.top())
                                .arg(after.left()).arg(after.top())));
        const double sharp = edgeWidth(normal, top);
        const double enlarged = edgeWidth(zoomed, top);
        QVERIFY(sharp > 0);
        // The zoomed edge may be at most 25% wider than the unzoomed one; a page image scaled up
        // by two would blur each edge over about twice as many pixels.
        QVERIFY2(enlarged <= sharp * 1.25, qPrintable(QStringLiteral("%1 then %2").arg(sharp).arg(enlarged)));
        screenshot(app.window(), QStringLiteral("pdf-zoomed-2x"));
    }

    // A real load: the bar shows while the document comes, reaches its end and goes.
    void loadingBarFollowsTheDocument()
    {
        AppHarness app;
        auto screen = pushScreen(app, {0, QJsonValue(QJsonValue::Undefined)});
        ProgressView *bar = screen->progressView();
        QList<double> targets;
        // Records every progress value the web view reports during the load.
        connect(screen->webView(), &WebView::estimatedProgressChanged, this, [&](double p) { targets << p; });
        screen->setPdfarry(documents(1));
        screen->initview();
        QVERIFY(waitFor([&] { return showsPdfPages(screen->webView()); }));
        QVERIFY(waitFor([&] { return bar->isHidden(); }));
        QCOMPARE(bar->progress(), 0.0);
        QVERIFY(!targets.isEmpty());
        QCOMPARE(targets.constLast(), 1.0);
        // 1.0 must be reported once, as the last value.
        QCOMPARE(targets.count(1.0), 1);
    }

    // "上一篇" and "下一篇" draw the other document; a set may mix PDF files and web pages.
    void stepsDrawEachDocument()
    {
        // Two PDFs whose text differs in width, narrow "II" against sixteen "W", and a web page,
        // so each step can be told apart by ink width or title.
        m_server.script(QStringLiteral("/steps/narrow.pdf"),
                        HttpStandIn::Reply::raw(HandWrittenPdf::pages({QStringLiteral("II")}), "application/pdf"));
        m_server.script(QStringLiteral("/steps/wide.pdf"),
                        HttpStandIn::Reply::raw(HandWrittenPdf::pages({QStringLiteral("WWWWWWWWWWWWWWWW")}),
                                                "application/pdf"));
        m_server.script(QStringLiteral("/steps/page.html"),
                        HttpStandIn::Reply::raw("<html><head><title>start</title></head><body>page</body></html>",
                                                "text/html;charset=UTF-8"));
        AppHarness app;
        auto screen = pushScreen(app, {0, QJsonValue(QStringLiteral("read"))});
        WebView *web = screen->webView();
        const QString base = m_server.baseUrl();
        screen->setPdfarry(QJsonArray{base + "/steps/narrow.pdf", base + "/steps/wide.pdf", base + "/steps/page.html"});
        screen->initview();
        // Width of the drawn ink in the web view, or -1 while no PDF pages are shown.
        auto inkWidth = [&] { return showsPdfPages(web) ? inkBox(grabbed(web)).width() : -1; };
        QVERIFY(waitFor([&] { return inkWidth() > 0; }));
        KQHUDDismiss(); // a message of an earlier case would hold the taps
        const int narrow = inkWidth();
        tap(find<Button>(app.window(), "nextButton"));
        // The wide document's ink must be over four times the narrow one's; the message shows both
        // widths and the counter.
        QVERIFY2(waitFor([&] { return inkWidth() > 4 * narrow; }),
                 qPrintable(QStringLiteral("%1 then %2 at %3").arg(narrow).arg(inkWidth()).arg(screen->numlable()->text())));
        tap(find<Button>(app.window(), "nextButton"));
        // The third entry is a web page: the view leaves PDF mode and shows the page's title.
        QVERIFY(waitFor([&] { return !web->isShowingPdf() && web->title() == QLatin1String("start"); }));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("3/3"));
        tap(find<Button>(app.window(), "previousButton"));
        QVERIFY(waitFor([&] { return inkWidth() > 4 * narrow; }));
        tap(find<Button>(app.window(), "previousButton"));
        // Back at the first document the ink width is exactly the narrow width again.
        QVERIFY(waitFor([&] { return inkWidth() == narrow; }));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/3"));
    }

    // A document that cannot be shown is an empty white page, and the screen goes on working: the steps,
    // the signature and the back button.
    void unreadableDocumentLeavesTheScreenUsable_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        // Each row serves the first document with a body that cannot be shown as a PDF.
        QTest::newRow("damaged PDF") << QByteArray("application/pdf") << HandWrittenPdf::damaged();
        QTest::newRow("password-protected PDF") << QByteArray("application/pdf") << HandWrittenPdf::locked();
        QTest::newRow("says PDF, is not one") << QByteArray("application/pdf") << QByteArray("{\"code\": 0}");
        QTest::newRow("generic data") << QByteArray("application/octet-stream") << QByteArray("not a document");
        QTest::newRow("empty body") << QByteArray("application/pdf") << QByteArray();
    }
    void unreadableDocumentLeavesTheScreenUsable()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        m_server.script(QStringLiteral("/bad/document.pdf"), HttpStandIn::Reply::raw(body, type));
        const QString path = QStringLiteral("/4s/workorder/12345/sign/withpad.json");
        // The upload is scripted to succeed, so signing can be checked to still work after the bad
        // document.
        m_server.script(path, HttpStandIn::Reply::envelope(0, QStringLiteral("成功")));
        AppHarness app;
        prepareUpload();
        auto screen = pushScreen(app, {0, QJsonValue(QStringLiteral("sign"))});
        WebView *web = screen->webView();
        // The bad document comes first and a good one, id 5, second, so both steps are tried.
        screen->setPdfarry(QJsonArray{m_server.baseUrl() + "/bad/document.pdf", documents(1, 5).at(0)});
        screen->initview();
        // With "sign" and two documents the notice alert appears first; it must be dismissed
        // before the page can be checked.
        auto *notice = qobject_cast<AlertController *>(AlertController::topPresentedController());
        QVERIFY(notice);
        tap(notice->actionButton(0));
        // An empty page: the view is visible, in PDF mode, fully loaded, and its grab holds no
        // stray pixels.
        auto emptyPage = [&] {
            return web->isVisible() && web->isShowingPdf() && web->estimatedProgress() == 1.0 &&
                   strayPixels(grabbed(web), QRect()) == 0;
        };
        QVERIFY(waitFor(emptyPage));
        QVERIFY(waitFor([&] { return screen->progressView()->isHidden(); }));
        KQHUDDismiss(); // a message of an earlier case would hold the taps
        tap(find<Button>(app.window(), "nextButton"));
        QVERIFY(waitFor([&] { return showsPdfPages(web); }));
        tap(find<Button>(app.window(), "previousButton"));
        QVERIFY(waitFor(emptyPage));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/2"));
        const qsizetype depth = app.navigation()->viewControllers().size();
        QVERIFY(signOnce(app, screen.get()));
        QVERIFY(waitFor([&] { return app.navigation()->viewControllers().size() == depth - 1; }));
        // Exactly one upload reached the server.
        QCOMPARE(m_server.requests(path).size(), 1);
        m_server.unscript(path);
    }

    // A zoomed PDF page panned by a drag to its right half, then to its bottom.
    void zoomedPageScreenshots_data() { addDeviceRows(); }
    void zoomedPageScreenshots()
    {
        QFETCH(bool, phone);
        AppHarness app(phone ? Device::phone() : Device::pad());
        auto screen = pushScreen(app, {1, QJsonValue(QStringLiteral("read"))});
        QVERIFY(waitFor([&] { return showsPdfPages(screen->webView()); }));
        ScrollView *base = screen->webview_Base();
        // Two fingers spread apart enlarge the page to its largest.
        pinch(base, 100, 400, 4);
        QCOMPARE(base->zoomScale(), 2.0);
        const qreal w = base->width();
        const qreal h = base->height();
        const QString device = phone ? QStringLiteral("phone") : QStringLiteral("pad");
        // Quick drags across the screen: the page glides on to the far edge and stops there.
        drag(base, QPointF(w - 10, h / 2), QPointF(10, h / 2), 10, 16);
        QVERIFY(waitFor([&] { return !base->isDragging() && !base->isDecelerating(); }));
        // At zoom 2 the content is twice the container, so the furthest offset is one container
        // width; the fling stops there.
        QCOMPARE(base->contentOffset(), QPointF(w, 0));
        // Waits before the screenshot.
        QTest::qWait(1500);
        screenshot(app.window(), QStringLiteral("pdf-zoomed-right-") + device);
        drag(base, QPointF(w / 2, h - 10), QPointF(w / 2, 10), 10, 16);
        QVERIFY(waitFor([&] { return !base->isDragging() && !base->isDecelerating(); }));
        // The second fling ends at the bottom edge, one container height down.
        QCOMPARE(base->contentOffset(), QPointF(w, h));
        QTest::qWait(1500);
        screenshot(app.window(), QStringLiteral("pdf-zoomed-bottom-") + device);
    }

    // A one-finger drag (mouse or touch) moves the enlarged page in its container, where the finger
    // goes; on a page at its normal size the container has nothing to move and stays.
    void dragPansTheZoomedPage_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("mouse, zoomed, to the left")
            << false << 2.0 << QPointF(600, 500) << QPointF(300, 500) << QPointF(300, 0);
        QTest::newRow("mouse, zoomed, upwards")
            << false << 2.0 << QPointF(400, 800) << QPointF(400, 400) << QPointF(0, 400);
        QTest::newRow("touch, zoomed, to the left")
            << true << 2.0 << QPointF(600, 500) << QPointF(300, 500) << QPointF(300, 0);
        QTest::newRow("touch, zoomed, up and left")
            << true << 2.0 << QPointF(500, 700) << QPointF(300, 400) << QPointF(200, 300);
        // At 1.5 the content is 1152 wide, so the offset stops at 1152 - 768 = 384 although the
        // drag covers 600 points.
        QTest::newRow("mouse, zoomed to 1.5, stops at the right edge")
            << false << 1.5 << QPointF(700, 500) << QPointF(100, 500) << QPointF(384, 0);
        // At normal size content and container are the same size, so a drag leaves the offset at
        // the origin.
        QTest::newRow("mouse, normal size")
            << false << 1.0 << QPointF(600, 500) << QPointF(300, 200) << QPointF(0, 0);
        QTest::newRow("touch, normal size")
            << true << 1.0 << QPointF(600, 500) << QPointF(300, 200) << QPointF(0, 0);
    }
    void dragPansTheZoomedPage()
    {
        QFETCH(bool, touch);
        QFETCH(qreal, zoom);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QPointF, offset);
        AppHarness app;
        auto screen = showPage(app, "<body><p>page</p></body>");
        QVERIFY(screen);
        // Waits until the web view has its input widget, so the drag reaches the page.
        QVERIFY(waitFor([&] { return screen->webView()->focusProxy() != nullptr; }, 10000));
        ScrollView *base = screen->webview_Base();
        base->setZoomScale(zoom);
        // The finger rests before it lifts, so the page stays where the finger left it.
        if (touch)
            touchDrag(base, from, to, 10, 16, 150);
        else
            drag(base, from, to, 10, 16, 150);
        QVERIFY(waitFor([&] { return !base->isDragging() && !base->isDecelerating(); }));
        QCOMPARE(base->contentOffset(), offset);
        QCOMPARE(base->zoomScale(), zoom);
    }

    // On the enlarged page a tap is still the page's: a button on it is pressed.
    void tapOnTheZoomedPageReachesThePage_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::newRow("mouse") << false;
        QTest::newRow("touch") << true;
    }
    void tapOnTheZoomedPageReachesThePage()
    {
        QFETCH(bool, touch);
        AppHarness app;
        auto screen = showPage(app, "<body style=\"margin:0\"><button style=\"width:100vw; height:100vh\" "
                                    "onclick=\"document.title = 'pressed'\">press</button></body>");
        QVERIFY(screen);
        ScrollView *base = screen->webview_Base();
        base->setZoomScale(2.0);
        QTest::qWait(300);
        if (touch)
            touchDrag(base, QPointF(300, 300), QPointF(300, 300), 1, 16);
        else
            tap(base, QPointF(300, 300));
        QVERIFY(waitFor([&] { return screen->webView()->title() == QLatin1String("pressed"); }, 10000));
        // The tap must not move the container.
        QCOMPARE(base->contentOffset(), QPointF(0, 0));
    }

    // Where the container has reached its edge, the rest of the drag scrolls the page itself, so the
    // whole of a long document stays within reach while zoomed.
    void dragPastTheContainerEdgeScrollsThePage()
    {
        AppHarness app;
        // A 6000-pixel-tall page gives the page itself room to scroll once the container has hit
        // its edge.
        auto screen = showPage(app, "<body><div style=\"height:6000px\">long</div></body>");
        QVERIFY(screen);
        ScrollView *base = screen->webview_Base();
        base->setZoomScale(2.0);
        QTest::qWait(300);
        // Reads window.scrollY through the page's asynchronous script call and waits for the
        // answer; -1.0 if none comes.
        auto pageScroll = [&] {
            QVariant result;
            bool done = false;
            screen->webView()->page()->runJavaScript(QStringLiteral("window.scrollY"),
                                                     [&](const QVariant &v) {
                                                         result = v;
                                                         done = true;
                                                     });
            return waitFor([&] { return done; }) ? result.toDouble() : -1.0;
        };
        QCOMPARE(pageScroll(), 0.0);
        // 800 of the 1024 points the container can move: the page itself stays.
        drag(base, QPointF(400, 900), QPointF(400, 100), 10, 16, 150);
        // At zoom 2 the container can move 2048 - 1024 = 1024 points down, so this drag stays
        // inside that range.
        QCOMPARE(base->contentOffset(), QPointF(0, 800));
        QTest::qWait(300);
        QCOMPARE(pageScroll(), 0.0);
        // 224 more reach the container's bottom; the other 476 scroll the page.
        drag(base, QPointF(400, 900), QPointF(400, 200), 10, 16, 150);
        QCOMPARE(base->contentOffset(), QPointF(0, 1024));
        QVERIFY(waitFor([&] { return pageScroll() > 0; }));
    }

    // Uses the same phone and pad rows as frameLayout.
    void screenshots_data() { frameLayout_data(); }
    void screenshots()
    {
        QFETCH(bool, phone);
        AppHarness app(phone ? Device::phone() : Device::pad());
        auto screen = pushScreen(app, {3, QStringLiteral("sign")});
        auto *notice = qobject_cast<AlertController *>(AlertController::topPresentedController());
        QVERIFY(notice);
        // Pauses before the notice screenshot.
        QTest::qWait(600);
        screenshot(app.window(), phone ? "pdf-notice-phone" : "pdf-notice-pad");
        tap(notice->actionButton(0));
        QVERIFY(waitFor([&] { return showsPdfPages(screen->webView()); }));
        QTest::qWait(500);
        screenshot(app.window(), phone ? "pdf-screen-phone" : "pdf-screen-pad");
    }

private:
    void prepareUpload()
    {
        // Points the app's network calls at the test server and sets the network state before any
        // upload.
        SvUDIDTools::setSocketAddress(m_server.serverAddress());
        NetworkModel::sharedNetworkModel()->setNetworkStats(2);
    }
    // Taps the sign button, draws a stroke and confirms; false when the dialog did not behave.
    bool signOnce(AppHarness &app, PDFSignViewController *screen)
    {
        // An earlier dialog has faded out and left the window.
        if (!waitFor([&] { return !app.window()->findChild<SignAlert *>(); }))
            return false;
        // Closes any HUD, whose mask would take the tap on the sign button.
        KQHUDDismiss();
        tap(screen->signbtn());
        auto *dialog = app.window()->findChild<SignAlert *>();
        // Drawn once the card has popped in.
        if (!dialog || !waitFor([&] { return dialog->isVisible() && !dialog->isPopping(); }))
            return false;
        SignatureView *pad = dialog->signview();
        const QSizeF size(pad->size());
        // Draws one horizontal stroke across the middle of the pad, from 20% to 80% of its width,
        // in 12 steps.
        drag(pad, QPointF(size.width() * 0.2, size.height() / 2),
             QPointF(size.width() * 0.8, size.height() / 2), 12, 20);
        // The confirm button is found by its title "确定".
        for (Button *button : dialog->findChildren<Button *>()) {
            if (button->title() == QStringLiteral("确定")) {
                tap(button);
                return true;
            }
        }
        return false;
    }
    // For id 3 gives "/samples/docs/3.pdf"; tests look this path up in the request log, so it must
    // match what DealershipReplies::pdfUrl puts in its URLs.
    QString docPath(int fileId) const { return QStringLiteral("/samples/docs/%1.pdf").arg(fileId); }
    // Builds count URLs with consecutive ids: documents(2, 20) gives ids 20 and 21.
    QJsonArray documents(int count, int firstId = 1) const
    {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list << DealershipReplies::pdfUrl(m_server.baseUrl(), firstId + i);
        return list;
    }
    // The ids and the document list are set before the push, so the first showing already uses
    // them.
    std::shared_ptr<PDFSignViewController> pushScreen(AppHarness &app, const Set &set)
    {
        auto screen = ViewController::make<PDFSignViewController>();
        screen->setWorkid(qlonglong(12345));
        screen->setPdftype(set.pdftype);
        screen->setWorkorderfileid(qlonglong(678));
        screen->setPdfarry(documents(set.documents));
        app.navigation()->pushViewController(screen, false);
        // A screen that does not show only logs a warning; the test's own checks then fail.
        if (!waitFor([&] { return screen->isVisible(); }))
            qWarning("the screen did not show");
        return screen;
    }

    // A screen showing one page of the server with the given body, once it has loaded; null if it did
    // not load.
    std::shared_ptr<PDFSignViewController> showPage(AppHarness &app, const QByteArray &body)
    {
        // Serves the body wrapped in a page titled "start", so a loaded page can be recognised by
        // its title.
        m_server.script(QStringLiteral("/page.html"),
                        HttpStandIn::Reply::raw("<html><head><title>start</title></head>" + body + "</html>",
                                                "text/html;charset=UTF-8"));
        // Pushes an empty screen, then gives it the page and calls initview to load it.
        auto screen = pushScreen(app, {0, QJsonValue(QJsonValue::Undefined)});
        screen->setPdfarry(QJsonArray{m_server.baseUrl() + QStringLiteral("/page.html")});
        screen->initview();
        if (!waitFor([&] { return screen->webView()->title() == QLatin1String("start"); }, 20000))
            return nullptr;
        return screen;
    }

    // One server shared by every test in this class; it listens from initTestCase on.
    HttpStandIn m_server;
};

PADSIGN_TEST_MAIN(tst_PDFSignViewController)
#include "tst_PDFSignViewController.moc"
