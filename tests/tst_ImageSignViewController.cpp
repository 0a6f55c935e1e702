/*
 * Drives ImageSignViewController, the screen that pages vertically through a set of documents
 * whose pages are image URLs, using an AppHarness window and a local HttpStandIn server. The
 * server answers page paths with generated PNGs carrying an ETag and no-cache. It replies 304 when
 * the client sends the matching If-None-Match, and it can delay or hold replies through m_delayMs
 * and m_holdPages. Each test pushes the screen with pushScreen, then acts through taps, drags,
 * wheel events or the "updateimageui" notification. It checks layout, counter text, loaded images,
 * server request counts and the shared ImageLoader. init resets the delay, hold and request log
 * before each test, and cleanup releases held replies so none outlives its test.
 */
#include "common/LZNavigationController.h"
#include "common/STImageVIew.h"
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "devserver/SampleDocuments.h"
#include "platform/network/ImageLoader.h"
#include "platform/system/MemoryPressureMonitor.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Window.h"
#include "push/ImageSignViewController.h"
#include "support/TestSupport.h"
#include "support/TimedInput.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <algorithm>

using namespace TestSupport;

namespace {

const QHostAddress kServerAddress(QStringLiteral("127.0.0.82"));

// Collects the page views in the scroll view's subview order, which the tests index as page 0, 1,
// 2; other subviews are skipped.
QList<STImageVIew *> pagesOf(ImageSignViewController *screen)
{
    QList<STImageVIew *> pages;
    for (QWidget *view : screen->scroll()->subviews()) {
        if (auto *page = qobject_cast<STImageVIew *>(view))
            pages.append(page);
    }
    return pages;
}

// Drags a finger up (dy < 0) or down over the screen's middle and waits until the paging has rested.
bool page(ImageSignViewController *screen, qreal dy)
{
    // The spy is made before the drag, so a didEndDecelerating emitted during it is not missed.
    QSignalSpy rested(screen->scroll(), &ScrollView::didEndDecelerating);
    // An upward drag starts at 80% of the height (a downward one at 20%), leaving room for the
    // whole distance. For -0.6 of the pad's 1024 points, the finger goes from 819.2 to 204.8.
    const QPointF from(screen->width() / 2.0, dy < 0 ? screen->height() * 0.8 : screen->height() * 0.2);
    TimedMouse mouse(screen->scroll());
    mouse.press(from, 0);
    // Four moves of a quarter each, at 10, 20, 30 and 40 ms; the release follows at 190 ms, after
    // 150 ms standing still.
    for (int i = 1; i <= 4; ++i)
        mouse.move(from + QPointF(0, dy * i / 4), 10 * i);
    // A resting finger, by the release's time: the page is chosen by distance, not speed.
    mouse.release(from + QPointF(0, dy), 40 + 150);
    // Gives false if the paging never rests within 30 s, which the callers wrap in QVERIFY.
    return rested.wait(30000);
}

} // namespace

class tst_ImageSignViewController : public QObject
{
    Q_OBJECT
private:
    HttpStandIn m_server;
    // Delay given to each page reply, read when its request arrives.
    int m_delayMs = 0;
    bool m_holdPages = false; // page images wait until the test releases them

    // Builds a set in the shape the screen takes: one JSON array of page URL strings per file id,
    // in the given order.
    QJsonArray documents(QList<int> fileIds) const
    {
        QJsonArray set;
        for (int id : fileIds)
            set.append(QJsonArray::fromStringList(DealershipReplies::pageUrls(m_server.baseUrl(), id)));
        return set;
    }
    // Turns one document back into its URL list, for comparison with screen->array(); a non-string
    // entry becomes an empty string.
    static QStringList urls(const QJsonValue &document)
    {
        QStringList list;
        for (const QJsonValue &page : document.toArray())
            list.append(page.toString());
        return list;
    }

    // Fills the work id, type, file id and document set, then pushes the screen without animation
    // and waits until it is visible. A screen that never shows only logs a warning, so the later
    // checks fail instead.
    std::shared_ptr<ImageSignViewController> pushScreen(AppHarness &app, const QJsonArray &set,
                                                        const QString &type)
    {
        auto screen = ViewController::make<ImageSignViewController>();
        screen->setWorkid(QJsonValue(12345));
        screen->setPdftype(QJsonValue(type));
        screen->setWorkorderfileid(QJsonValue(678));
        screen->setPdfarry(set);
        app.navigation()->pushViewController(screen, false);
        if (!waitFor([&] { return screen->isVisible(); }))
            qWarning("the screen did not show");
        return screen;
    }

    // True when every page view holds an image; with no pages it is true at once, as std::all_of
    // is on an empty range.
    [[nodiscard]] bool allShown(ImageSignViewController *screen) const
    {
        const QList<STImageVIew *> pages = pagesOf(screen);
        return std::all_of(pages.begin(), pages.end(), [](STImageVIew *p) { return !p->image().isNull(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_server.listen(kServerAddress), qPrintable(m_server.errorString()));
        // Page images with validators and "no-cache": a client must ask before reusing them.
        m_server.script(QStringLiteral("*"), [this](const HttpStandIn::Request &request) {
            static const QRegularExpression pagePath(QStringLiteral("^/samples/pages/(\\d+)-(\\d+)\\.png$"));
            const QRegularExpressionMatch match = pagePath.match(request.path);
            if (!match.hasMatch())
                return m_server.replies().reply(request);
            const int fileId = match.captured(1).toInt();
            const int pageNo = match.captured(2).toInt();
            // The ETag is the quoted file id and page number, the same on every request, so a
            // revalidation can match it.
            const QByteArray etag =
                "\"" + QByteArray::number(fileId) + "-" + QByteArray::number(pageNo) + "\"";
            HttpStandIn::Reply reply;
            // Delay and hold are set before the 304 branch, so a revalidated page is delayed or
            // held like a fresh one.
            reply.delayMs = m_delayMs;
            reply.hold = m_holdPages;
            reply.headers = {{"ETag", etag},
                             {"Cache-Control", "no-cache"},
                             {"Last-Modified", "Mon, 07 Dec 2026 10:00:00 GMT"}};
            // A matching If-None-Match gets 304 without a body, the reply that
            // pageImagesAreRevalidated counts on for reuse.
            if (request.header("If-None-Match") == etag) {
                reply.status = 304;
                return reply;
            }
            reply.headers.append(HttpStandIn::Header("Content-Type", "image/png"));
            reply.body = SampleDocuments::pagePng(fileId, pageNo, DealershipReplies::pageCount(fileId));
            return reply;
        });
    }
    void init()
    {
        m_delayMs = 0;
        m_holdPages = false;
        m_server.clearRequests();
    }
    void cleanup()
    {
        // Without this, a test that held replies and failed before releasing them would leave them
        // open for the next test.
        m_server.releaseHeld();
    }

    void oneDocumentOfThreePages_data()
    {
        // addDeviceRows supplies the "phone" column fetched below.
        addDeviceRows();
    }
    void oneDocumentOfThreePages()
    {
        QFETCH(bool, phone);
        AppHarness app(phone ? Device::phone() : Device::pad());
        // Screen sizes in points for each profile; the scroll view covers the whole screen, and
        // file 1's three pages make the content three screens tall.
        const QSizeF screenSize = phone ? QSizeF(375, 667) : QSizeF(768, 1024);
        auto screen = pushScreen(app, documents({1}), QStringLiteral("sign"));
        ScrollView *scroll = screen->scroll();
        QCOMPARE(frameIn(scroll), QRectF(QPointF(0, 0), screenSize));
        QVERIFY(scroll->isPagingEnabled());
        QCOMPARE(scroll->contentSize(), QSizeF(screenSize.width(), screenSize.height() * 3));
        QCOMPARE(scroll->contentOffset(), QPointF(0, 0));
        const QList<STImageVIew *> pages = pagesOf(screen.get());
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(QRectF(pages[i]->geometry()),
                     QRectF(0, screenSize.height() * i, screenSize.width(), screenSize.height()));
            QVERIFY(pages[i]->couldsacled());
            QCOMPARE(pages[i]->contentMode(), ImageView::ScaleAspectFit);
        }
        // The counter counts documents, not pages, so one document of three pages reads 1/1.
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/1"));
        QVERIFY(screen->signbtn()->isVisible());
        // Every page is requested at once, before any paging.
        QVERIFY(waitFor([&] { return allShown(screen.get()); }, 10000));
        // Exactly one request per page, none repeated.
        QCOMPARE(m_server.requests().size(), 3);
        screenshot(app.window(), phone ? "ImageSign-phone" : "ImageSign-pad");

        // Paging stops at every page and not past the last.
        QVERIFY(page(screen.get(), -screenSize.height() * 0.6));
        QCOMPARE(scroll->contentOffset(), QPointF(0, screenSize.height()));
        QVERIFY(page(screen.get(), -screenSize.height() * 0.6));
        QCOMPARE(scroll->contentOffset(), QPointF(0, screenSize.height() * 2));
        // A shorter drag at the last page leaves the offset there: there is no fourth page to rest
        // on.
        QVERIFY(page(screen.get(), -screenSize.height() * 0.3));
        QCOMPARE(scroll->contentOffset(), QPointF(0, screenSize.height() * 2));

        // A double tap on the page in view enlarges it; the copy pans with a drag.
        taps(pages[2], 2);
        QVERIFY(pages[2]->isZoomed());
        QCOMPARE(pages[2]->scale(), 2.0);
        // Waiting for the direct child animations lets the zoom settle before the overlay's offset
        // is read as the centred position.
        QVERIFY(waitFor(
            [&] {
                const auto animations =
                    pages[2]->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly);
                return std::none_of(animations.cbegin(), animations.cend(), [](const QVariantAnimation *a) {
                    return a->state() == QAbstractAnimation::Running;
                });
            },
            30000));
        // The zoomed copy lives in a child scroll view named "scaleScrollView".
        auto *overlay = pages[2]->findChild<ScrollView *>(QStringLiteral("scaleScrollView"));
        QVERIFY(overlay);
        const QPointF centred = overlay->contentOffset();
        // The drag goes right by half a screen and up 100 points, so x must stop at the left edge,
        // 0, and y must grow past the centred offset.
        drag(pages[2], QPointF(50, 300), QPointF(50 + screenSize.width() / 2, 200), 6, 20);
        QTRY_VERIFY(!overlay->isDecelerating());
        QCOMPARE(overlay->contentOffset().x(), 0.0);
        QVERIFY(overlay->contentOffset().y() > centred.y());
        // The pages did not move meanwhile.
        QCOMPARE(scroll->contentOffset(), QPointF(0, screenSize.height() * 2));
        screenshot(app.window(), phone ? "ImageSign-phone-zoomed" : "ImageSign-pad-zoomed");
    }

    void pagingResetsTheZoom()
    {
        // With the default harness the pages sit at offsets 0, 1024 and 2048.
        AppHarness app;
        auto screen = pushScreen(app, documents({1}), QStringLiteral("sign"));
        const QList<STImageVIew *> pages = pagesOf(screen.get());
        QVERIFY(page(screen.get(), -600));
        pinch(pages[1], 100, 200);
        QCOMPARE(pages[1]->scale(), 2.0);
        QVERIFY(pages[1]->isZoomed());
        // The enlarged page takes the wheel until its bottom edge; then the pages turn.
        QSignalSpy rested(screen->scroll(), &ScrollView::didEndDecelerating);
        // Sends up to 60 wheel notches of -120, one standard notch, every 20 ms, and stops once
        // the pages have rested; the enlarged page takes the notches first.
        for (int i = 0; i < 60 && rested.isEmpty(); ++i) {
            wheel(pages[1], QPoint(0, -120));
            QTest::qWait(20);
        }
        // wait() can miss a signal that already came during the loop, so a count above zero also
        // passes.
        QVERIFY(rested.wait(3000) || rested.count() > 0);
        QCOMPARE(screen->scroll()->contentOffset(), QPointF(0, 2048));
        for (STImageVIew *p : pages)
            QVERIFY(!p->isZoomed());
        QVERIFY(!screen->pageControlUsed());
    }

    void nextShowsTheSecondFromItsTop()
    {
        AppHarness app;
        const QJsonArray set = documents({1, 2});
        auto screen = pushScreen(app, set, QStringLiteral("read"));
        // Moves to page 2 of document 1 first, so the next check shows that next does not keep
        // that offset.
        QVERIFY(page(screen.get(), -600));
        QCOMPARE(screen->scroll()->contentOffset(), QPointF(0, 1024));
        tap(find<Button>(app.window(), "nextButton"));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/2"));
        // Document 2 has two pages, hence two views and content of 768 x 2048 starting at offset
        // 0.
        QCOMPARE(screen->array(), urls(set[1]));
        QCOMPARE(pagesOf(screen.get()).size(), 2);
        QCOMPARE(screen->scroll()->contentSize(), QSizeF(768, 2048));
        QCOMPARE(screen->scroll()->contentOffset(), QPointF(0, 0));
        QVERIFY(waitFor([&] { return allShown(screen.get()); }, 10000));
    }

    void updateRestartsAtOne()
    {
        AppHarness app;
        auto screen = pushScreen(app, documents({1, 2}), QStringLiteral("read"));
        tap(find<Button>(app.window(), "nextButton"));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/2"));
        const QJsonArray update = documents({3, 4, 5});
        // An update is setPdfarry followed by the "updateimageui" notification; it goes back to
        // the first document whatever was shown, and three documents read 1/3.
        screen->setPdfarry(update);
        NotificationCenter::defaultCenter().post(QStringLiteral("updateimageui"));
        QCOMPARE(screen->current(), 0);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/3"));
        QCOMPARE(screen->array(), urls(update[0]));
        QCOMPARE(pagesOf(screen.get()).size(), 3);
        QCOMPARE(screen->scroll()->contentOffset(), QPointF(0, 0));
    }

    // An update whose "pdf" gives no document shows no page at all: the customer must never sign the
    // previous set's pages for the new work order. The counter keeps its text.
    void updateWithoutDocumentsShowsNoPage_data()
    {
        QTest::addColumn<QJsonValue>("pdf");
        QTest::newRow("empty list") << QJsonValue(QJsonArray{});
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("a text, not a list") << QJsonValue(QStringLiteral("/samples/pages/3-1.png"));
        QTest::newRow("an object, not a list") << QJsonValue(QJsonObject{{QStringLiteral("pages"), 3}});
    }
    void updateWithoutDocumentsShowsNoPage()
    {
        QFETCH(QJsonValue, pdf);
        AppHarness app;
        auto screen = pushScreen(app, documents({1, 2}), QStringLiteral("read"));
        tap(find<Button>(app.window(), "nextButton"));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/2"));
        QVERIFY(waitFor([&] { return allShown(screen.get()); }, 10000));
        // Clears the log so that only requests made after the update are counted.
        m_server.clearRequests();

        screen->setWorkid(QJsonValue(777));
        screen->setPdftype(QStringLiteral("sign"));
        screen->setPdfarry(pdf);
        NotificationCenter::defaultCenter().post(QStringLiteral("updateimageui"));
        QCOMPARE(screen->current(), 0);
        QVERIFY(screen->array().isEmpty());
        QVERIFY(pagesOf(screen.get()).isEmpty());
        QCOMPARE(screen->scroll()->contentSize().height(), 0.0);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/2"));
        QVERIFY(screen->signbtn()->isVisible());
        // Nothing comes back later either.
        QTest::qWait(300);
        QVERIFY(pagesOf(screen.get()).isEmpty());
        QCOMPARE(m_server.requestCount(), 0);
    }

    // Stepping back to a document asks the server again; its stored images are reused only on 304.
    void pageImagesAreRevalidated()
    {
        // Documents 2 and 4: after the second is shown, stepping back must fetch each page of the
        // first again. Each request must carry both validators from the earlier reply: the ETag as
        // If-None-Match and Last-Modified as If-Modified-Since.
        AppHarness app;
        const QJsonArray set = documents({2, 4});
        auto screen = pushScreen(app, set, QStringLiteral("read"));
        QVERIFY(waitFor([&] { return allShown(screen.get()); }, 10000));
        tap(find<Button>(app.window(), "nextButton"));
        QVERIFY(waitFor([&] { return allShown(screen.get()); }, 10000));
        m_server.clearRequests();
        tap(find<Button>(app.window(), "previousButton"));
        QVERIFY(waitFor([&] { return allShown(screen.get()); }, 10000));
        const QStringList first = urls(set[0]);
        QCOMPARE(m_server.requests().size(), first.size());
        for (const HttpStandIn::Request &request : m_server.requests()) {
            QVERIFY2(request.hasHeader("If-None-Match"), request.target.constData());
            QVERIFY(request.hasHeader("If-Modified-Since"));
        }
        // A new set starts with an empty cache: nothing left to revalidate.
        m_server.clearRequests();
        // The same set is posted again, and no request may carry If-None-Match.
        NotificationCenter::defaultCenter().post(QStringLiteral("updateimageui"));
        QVERIFY(waitFor([&] { return allShown(screen.get()); }, 10000));
        QCOMPARE(m_server.requests().size(), first.size());
        for (const HttpStandIn::Request &request : m_server.requests())
            QVERIFY(!request.hasHeader("If-None-Match"));
    }

    // Each row gives one document entry, the number of page views it should make and how many
    // image requests should follow. A lone string counts as one page. A non-string page in a list
    // still gets a view but no request, and so does a string that is not a URL. A number or an
    // object gives no pages.
    void entryShapes_data()
    {
        QTest::addColumn<QJsonValue>("entry"); // page paths are made whole on this test's server
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("requests");
        const QString a = QStringLiteral("/samples/pages/1-1.png");
        const QString b = QStringLiteral("/samples/pages/1-2.png");
        QTest::newRow("list of pages") << QJsonValue(QJsonArray{a, b}) << 2 << 2;
        QTest::newRow("a lone page") << QJsonValue(a) << 1 << 1;
        QTest::newRow("a page that is no text stays empty") << QJsonValue(QJsonArray{42, b}) << 2 << 1;
        QTest::newRow("not a URL") << QJsonValue(QJsonArray{QStringLiteral("::not a url")}) << 1 << 0;
        QTest::newRow("a number") << QJsonValue(7) << 0 << 0;
        QTest::newRow("an object") << QJsonValue(QJsonObject{{QStringLiteral("url"), a}}) << 0 << 0;
    }
    void entryShapes()
    {
        QFETCH(QJsonValue, entry);
        QFETCH(int, pages);
        QFETCH(int, requests);
        // Only strings starting with '/' get the server's base URL, so 42 and "::not a url" stay
        // as they are.
        auto whole = [this](const QJsonValue &v) -> QJsonValue {
            if (v.isString() && v.toString().startsWith(QLatin1Char('/')))
                return m_server.baseUrl() + v.toString();
            return v;
        };
        if (entry.isArray()) {
            QJsonArray list;
            for (const QJsonValue &v : entry.toArray())
                list.append(whole(v));
            entry = list;
        } else {
            entry = whole(entry);
        }
        AppHarness app;
        auto screen = pushScreen(app, QJsonArray{entry}, QStringLiteral("read"));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/1"));
        QCOMPARE(pagesOf(screen.get()).size(), pages);
        // Leaves time for any request the screen would send before the count is read.
        QTest::qWait(300);
        QCOMPARE(m_server.requestCount(), requests);
    }

    // A server repeating itself pushes the set again and again, faster than the screen returns to the
    // event loop: the pages that go take their image requests with them at once, so the loader holds
    // only the shown pages' requests however many refreshes came.
    void refreshesInABurstHoldOnlyTheShownPages()
    {
        // Holding the page replies keeps all three loads open. The 100 posts run without returning
        // to the event loop, yet the loader must still show just three running and three held.
        AppHarness app;
        m_holdPages = true;
        auto screen = pushScreen(app, documents({1}), QStringLiteral("read"));
        // Waits until the server holds all three page requests, so the burst meets loads already
        // under way.
        QVERIFY(waitFor([&] { return m_server.heldCount() == 3; }));
        for (int i = 0; i < 100; ++i)
            NotificationCenter::defaultCenter().post(QStringLiteral("updateimageui"));
        QCOMPARE(ImageLoader::shared().runningLoads(), 3);
        QCOMPARE(ImageLoader::shared().heldRequests(), 3);
        QCOMPARE(pagesOf(screen.get()).size(), 3);
        // The pages shown are the ones whose images arrive.
        m_holdPages = false;
        m_server.releaseHeld();
        QVERIFY(waitFor([&] { return allShown(screen.get()); }, 10000));
        QCOMPARE(ImageLoader::shared().heldRequests(), 0);
    }

    void memoryWarningStopsLoads()
    {
        AppHarness app;
        // The 800 ms delay keeps the three loads running when the warning is posted; the counts
        // read straight after show that the warning cancels them before it returns.
        m_delayMs = 800;
        auto screen = pushScreen(app, documents({1}), QStringLiteral("read"));
        QVERIFY(waitFor([&] { return m_server.requestCount() == 3; }));
        QCOMPARE(ImageLoader::shared().runningLoads(), 3);
        MemoryPressureMonitor::postMemoryWarning();
        QCOMPARE(ImageLoader::shared().runningLoads(), 0);
        // 1200 ms is past the 800 ms delay, so a reply that was not cancelled would have arrived
        // and shown an image by now.
        QTest::qWait(1200);
        for (STImageVIew *p : pagesOf(screen.get()))
            QVERIFY(p->image().isNull());
        // The image cache directory must also end up empty.
        QVERIFY(waitFor([&] { return filesIn(ImageLoader::shared().cacheDirectory()) == 0; }));
    }
};

PADSIGN_TEST_MAIN(tst_ImageSignViewController)
#include "tst_ImageSignViewController.moc"
