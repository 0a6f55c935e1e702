#include "devserver/HttpStandIn.h"
#include "platform/network/ImageLoader.h"
#include "platform/widgets/ImageView.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

using namespace TestSupport;

namespace {

const QHostAddress kServerAddress(QStringLiteral("127.0.0.81"));

// A small PNG of one flat colour: each test tells which image a view shows from its colour alone.
QByteArray png(const QColor &color)
{
    QImage image(21, 29, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An invalid colour for an empty view, so comparing it with any real colour fails until an image
// arrives.
QColor shown(const ImageView &view)
{
    return view.image().isNull() ? QColor() : view.image().pixelColor(0, 0);
}

// One page image whose content and validators the test can change; answers a conditional request
// whose validator still matches with "304 Not Modified", as a server does.
struct PageImage
{
    QColor color = Qt::blue;
    // Matched byte for byte against If-None-Match; secondLoad changes it to "v2" so that a request
    // still carrying "v1" gets the new body instead of 304.
    QByteArray etag = "\"v1\"";
    QByteArray cacheControl = "no-cache";
    int delayMs = 0;
    bool hold = false; // until the test releases it

    // Builds each answer from the current fields, so changes made through m_page apply to the next
    // request. The validators and Cache-Control go out with every reply, 304 included. Example:
    // stored copy "v1", request If-None-Match "v1", etag still "v1" gives 304 with no body; after
    // etag becomes "v2" the same request gets 200 and the PNG of the current colour.
    HttpStandIn::Reply reply(const HttpStandIn::Request &request) const
    {
        HttpStandIn::Reply r;
        r.delayMs = delayMs;
        r.hold = hold;
        r.headers = {{"ETag", etag},
                     {"Last-Modified", "Mon, 07 Dec 2026 10:00:00 GMT"},
                     {"Cache-Control", cacheControl}};
        if (request.header("If-None-Match") == etag) {
            r.status = 304;
            return r;
        }
        r.headers.append(HttpStandIn::Header("Content-Type", "image/png"));
        r.body = png(color);
        return r;
    }
};

} // namespace

class tst_ImageLoader : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<HttpStandIn> m_server;
    std::unique_ptr<QTemporaryDir> m_cacheDir;
    std::unique_ptr<ImageLoader> m_loader;
    // Shared with the server script, which reads it on every request to /doc/page1.png.
    std::shared_ptr<PageImage> m_page;

    // The base URL is only known once init has made the server listen.
    QUrl url(const QString &path) const { return QUrl(m_server->baseUrl() + path); }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<HttpStandIn>();
        QVERIFY2(m_server->listen(kServerAddress), qPrintable(m_server->errorString()));
        m_page = std::make_shared<PageImage>();
        // The script captures a weak reference, so the server does not keep the page alive; the
        // test owns it through m_page.
        std::weak_ptr<PageImage> page = m_page;
        m_server->script(QStringLiteral("/doc/page1.png"),
                         [page](const HttpStandIn::Request &request) { return page.lock()->reply(request); });
        m_cacheDir = std::make_unique<QTemporaryDir>();
        m_loader = std::make_unique<ImageLoader>(m_cacheDir->path());
    }
    void cleanup()
    {
        m_loader.reset();
        m_server.reset();
        m_cacheDir.reset();
    }

    // A second load of a stored image follows the HTTP caching rules.
    void secondLoad_data()
    {
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("changedOnServer");
        QTest::addColumn<bool>("asksServer");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("no-cache: revalidated, 304 shows the stored image")
            << QByteArray("no-cache") << true << false << true << QColor(Qt::blue);
        QTest::newRow("no-cache: revalidated, changed image is shown")
            << QByteArray("no-cache") << true << true << true << QColor(Qt::red);
        QTest::newRow("stale (max-age=0): revalidated, 304 shows the stored image")
            << QByteArray("max-age=0") << true << false << true << QColor(Qt::blue);
        QTest::newRow("stale (max-age=0): revalidated, changed image is shown")
            << QByteArray("max-age=0") << true << true << true << QColor(Qt::red);
        QTest::newRow("must-revalidate: revalidated")
            << QByteArray("max-age=600, must-revalidate") << true << false << true << QColor(Qt::blue);
        QTest::newRow("fresh for an hour: the rules allow the stored copy")
            << QByteArray("max-age=3600") << true << true << false << QColor(Qt::blue);
        QTest::newRow("without the option the stored copy is used unasked")
            << QByteArray("no-cache") << false << true << false << QColor(Qt::blue);
    }
    void secondLoad()
    {
        QFETCH(QByteArray, cacheControl);
        QFETCH(bool, refresh);
        QFETCH(bool, changedOnServer);
        QFETCH(bool, asksServer);
        QFETCH(QColor, expected);
        // RefreshCached is passed only in rows whose refresh column is true, and is given to both
        // loads.
        const ImageLoader::Options options = refresh ? ImageLoader::RefreshCached : ImageLoader::Options();
        m_page->cacheControl = cacheControl;
        ImageView view;
        m_loader->setImage(&view, url("/doc/page1.png"), {}, options);
        // First load: nothing stored yet, so the request must be unconditional.
        QVERIFY(waitFor([&] { return shown(view) == QColor(Qt::blue); }));
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(!m_server->requests().constFirst().hasHeader("If-None-Match"));

        if (changedOnServer) {
            m_page->color = Qt::red;
            m_page->etag = "\"v2\"";
        }
        ImageView again;
        m_loader->setImage(&again, url("/doc/page1.png"), {}, options);
        // Even with a stored copy the new view stays empty until the load completes: nothing is
        // put up in the meantime.
        QVERIFY(again.image().isNull()); // no placeholder
        QVERIFY(waitFor([&] { return !again.image().isNull(); }));
        QCOMPARE(shown(again), expected);
        // asksServer rows revalidate, adding a second request; the others are served from the
        // cache folder.
        QCOMPARE(m_server->requests().size(), asksServer ? 2 : 1);
        if (asksServer) {
            const HttpStandIn::Request second = m_server->requests().constLast();
            // The validators are those of the first response, even in rows where the server has
            // since moved to "v2".
            QCOMPARE(second.header("If-None-Match"), QByteArray("\"v1\""));
            QCOMPARE(second.header("If-Modified-Since"), QByteArray("Mon, 07 Dec 2026 10:00:00 GMT"));
        }
        // Both loads have ended, whether served from the cache folder or revalidated.
        QCOMPARE(m_loader->runningLoads(), 0);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("target"); // a path on the server, or a whole URL
        QTest::newRow("not found") << QStringLiteral("/doc/missing.png");
        QTest::newRow("not an image") << QStringLiteral("/doc/text");
        QTest::newRow("not a URL") << QStringLiteral("http://");
        QTest::newRow("relative") << QStringLiteral("page1.png");
    }
    void failures()
    {
        QFETCH(QString, target);
        m_server->script(QStringLiteral("/doc/missing.png"),
                         HttpStandIn::Reply::raw("gone", "text/plain", 404));
        m_server->script(QStringLiteral("/doc/text"), HttpStandIn::Reply::raw("hello", "text/plain"));
        ImageView view;
        // A green image first, so the test can see the loader clearing the view.
        view.setImage(QImage(png(Qt::green)));
        const QUrl u = target.startsWith(QLatin1Char('/')) ? url(target) : QUrl(target);
        const int before = m_server->requestCount();
        m_loader->setImage(&view, u);
        // The view is cleared at once, before any answer.
        QVERIFY(view.image().isNull());
        QVERIFY(waitFor([&] { return m_loader->runningLoads() == 0; }));
        QTest::qWait(100);
        QVERIFY(view.image().isNull());
        // Only the two server paths reach the server, one request each; the malformed and relative
        // targets send none.
        QCOMPARE(m_server->requestCount() - before, target.startsWith(QLatin1Char('/')) ? 1 : 0);
    }

    // Images come only over http and https; any other scheme shows no image and fetches nothing, also
    // when the same address was loaded before.
    void onlyWebSchemesLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("loads");
        QTest::newRow("http") << "http" << true;
        QTest::newRow("https") << "https" << true;
        QTest::newRow("file") << "file" << false;
        QTest::newRow("data") << "data" << false;
        QTest::newRow("qrc") << "qrc" << false;
        QTest::newRow("javascript") << "javascript" << false;
        QTest::newRow("ftp") << "ftp" << false;
    }
    void onlyWebSchemesLoad()
    {
        QFETCH(QString, kind);
        QFETCH(bool, loads);
        // Counts connections and never answers: shows whether the loader tried the address.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *socket = silent.nextPendingConnection()) {
                // Parented to the listener, each socket stays open, unanswered, until the listener
                // goes at the end of the test.
                socket->setParent(&silent);
                ++connections;
            }
        });
        // A real image on disk, so a file: address would have something to show if it were read.
        QTemporaryDir dir;
        const QString localPath = dir.filePath(QStringLiteral("page.png"));
        QFile local(localPath);
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(png(Qt::red));
        local.close();
        QUrl u;
        if (kind == QLatin1String("http"))
            u = url("/doc/page1.png");
        else if (kind == QLatin1String("file"))
            u = QUrl::fromLocalFile(localPath);
        else if (kind == QLatin1String("data"))
            u = QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(Qt::red).toBase64()));
        else if (kind == QLatin1String("qrc"))
            u = QUrl(QStringLiteral("qrc:/images/a01.jpg"));
        else if (kind == QLatin1String("javascript"))
            u = QUrl(QStringLiteral("javascript:alert(1)"));
        else
            u = QUrl(QStringLiteral("%1://127.0.0.1:%2/page.png").arg(kind).arg(silent.serverPort()));

        ImageView view;
        view.setImage(QImage(png(Qt::green)));
        m_loader->setImage(&view, u);
        // The silent listener never answers a handshake, so for https only the connection attempt
        // is checked.
        if (kind == QLatin1String("https")) {
            QVERIFY(waitFor([&] { return connections > 0; }));
            return;
        }
        if (loads) {
            QVERIFY(waitFor([&] { return shown(view) == QColor(Qt::blue); }));
            return;
        }
        // Non-web schemes: cleared at once and still empty after half a second, with no running
        // load, no connection and no file in the cache folder.
        QVERIFY(view.image().isNull());
        QTest::qWait(500);
        QVERIFY(view.image().isNull());
        QCOMPARE(m_loader->runningLoads(), 0);
        QCOMPARE(connections, 0);
        QCOMPARE(filesIn(m_cacheDir->path()), 0);
    }

    void cancelAll()
    {
        // The delay keeps both requests in flight while cancelAll runs.
        m_page->delayMs = 600;
        ImageView first;
        ImageView second;
        m_loader->setImage(&first, url("/doc/page1.png"));
        // The query makes a second, distinct address, so the server gets two requests instead of
        // one.
        m_loader->setImage(&second, url("/doc/page1.png?copy=2"));
        QVERIFY(waitFor([&] { return m_server->requestCount() == 2; }));
        QCOMPARE(m_loader->runningLoads(), 2);
        m_loader->cancelAll();
        // Cancelling takes effect at once, not on a later event loop turn.
        QCOMPARE(m_loader->runningLoads(), 0);
        // Longer than the 600 ms delay, so the answers would have arrived had the loads not been
        // cancelled.
        QTest::qWait(1000);
        QVERIFY(first.image().isNull());
        QVERIFY(second.image().isNull());
        // The loader still works afterwards.
        m_page->delayMs = 0;
        m_loader->setImage(&first, url("/doc/page1.png"));
        QVERIFY(waitFor([&] { return shown(first) == QColor(Qt::blue); }));
    }

    void laterLoadReplacesEarlier()
    {
        m_server->script(QStringLiteral("/doc/slow.png"),
                         HttpStandIn::Reply::raw(png(Qt::yellow), "image/png").delayed(400));
        ImageView view;
        m_loader->setImage(&view, url("/doc/slow.png"));
        // The second address replaces the first on the same view before the slow yellow answer
        // comes back.
        m_loader->setImage(&view, url("/doc/page1.png"));
        QVERIFY(waitFor([&] { return shown(view) == QColor(Qt::blue); }));
        // Past the 400 ms delay: the late yellow answer must not overwrite the blue page.
        QTest::qWait(700);
        QCOMPARE(shown(view), QColor(Qt::blue));
    }

    void viewGoneDuringLoad()
    {
        m_page->delayMs = 300;
        auto view = std::make_unique<ImageView>();
        m_loader->setImage(view.get(), url("/doc/page1.png"));
        QCOMPARE(m_loader->runningLoads(), 1);
        // Destroying the view ends its load at once; the wait below lets the 300 ms reply arrive
        // with no view left to fill.
        view.reset();
        QCOMPARE(m_loader->runningLoads(), 0);
        QTest::qWait(500);
    }

    // A view that goes away, or is given another address, frees its request at once, before the event
    // loop comes round: a view re-addressed again and again holds one request, a view gone none.
    void replacedRequestsAreFreedAtOnce_data()
    {
        QTest::addColumn<bool>("viewGoes");
        QTest::newRow("view given other addresses") << false;
        QTest::newRow("view gone") << true;
    }
    void replacedRequestsAreFreedAtOnce()
    {
        QFETCH(bool, viewGoes);
        // The server holds every reply, so none of the 50 loads can finish by itself.
        m_page->hold = true;
        auto view = std::make_unique<ImageView>();
        for (int i = 0; i < 50; ++i)
            m_loader->setImage(view.get(), url(QStringLiteral("/doc/page1.png?copy=%1").arg(i)));
        // Each new address frees the view's previous request, leaving one held request, not 50.
        QCOMPARE(m_loader->heldRequests(), 1);
        if (viewGoes) {
            view.reset();
            QCOMPARE(m_loader->heldRequests(), 0);
            QCOMPARE(m_loader->runningLoads(), 0);
            return;
        }
        // The last address is the one that shows.
        QVERIFY(waitFor([&] { return m_server->heldCount() > 0; }));
        m_page->hold = false;
        // Clearing hold first means later requests are answered at once, and releaseHeld sends
        // those already held.
        m_server->releaseHeld();
        QVERIFY(waitFor([&] { return shown(*view) == QColor(Qt::blue); }));
        QVERIFY(waitFor([&] { return m_loader->heldRequests() == 0; }));
    }

    void clearDisk()
    {
        ImageView view;
        // RefreshCached so that a copy is stored in the cache folder, which the next lines wait
        // for.
        m_loader->setImage(&view, url("/doc/page1.png"), {}, ImageLoader::RefreshCached);
        QVERIFY(waitFor([&] { return !view.image().isNull(); }));
        QVERIFY(waitFor([&] { return filesIn(m_cacheDir->path()) > 0; }));
        // A load started right after the clearing finds nothing stored to revalidate: it asks
        // unconditionally and shows what the server sends.
        m_loader->clearDisk();
        // Clearing the disk is synchronous: the folder is empty as soon as the call returns.
        QCOMPARE(filesIn(m_cacheDir->path()), 0);
        m_loader->setImage(&view, url("/doc/page1.png"), {}, ImageLoader::RefreshCached);
        QVERIFY(waitFor([&] { return !view.image().isNull(); }));
        QCOMPARE(m_server->requests().size(), 2);
        // With the stored copy gone, the second request carries no If-None-Match.
        QVERIFY(!m_server->requests().constLast().hasHeader("If-None-Match"));
    }

    void sharedLoaderLivesInTheCacheFolder()
    {
        // The shared loader keeps its images in an images/ subfolder of the standard cache
        // location, with a trailing slash.
        QCOMPARE(ImageLoader::shared().cacheDirectory(),
                 QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                     QStringLiteral("/images/"));
        failIfOutlivesTheApplication(&ImageLoader::shared());
    }
};

PADSIGN_TEST_MAIN(tst_ImageLoader)
#include "tst_ImageLoader.moc"
