#include "devserver/HttpStandIn.h"
#include "platform/network/ImageDownload.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <sched.h>

using namespace TestSupport;

namespace {

const QHostAddress kServerAddress(QStringLiteral("127.0.0.154"));

QByteArray encoded(QSize size, const char *format, bool alpha = false)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(10, 20, 30, 128) : QColor(10, 20, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The image's size, or an invalid size for no image.
QSize sizeOf(const QImage &image)
{
    return image.isNull() ? QSize() : image.size();
}

// The threads of this process that run in the kernel's idle scheduling class (policy 5 in the task's
// stat line, the 41st field).
QStringList idleClassThreads()
{
    QStringList idle;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // the thread has ended
        const QByteArray line = stat.readAll();
        // The command name may hold spaces and parentheses: the fields after it start past the last ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // Fields from the third on: the 41st is at index 38.
        if (fields.size() > 38 && fields.at(38).trimmed() == "5")
            idle.append(task);
    }
    return idle;
}

} // namespace

class tst_ImageDownload : public QObject
{
    Q_OBJECT
private:
    HttpStandIn m_server;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.listen(kServerAddress), qPrintable(m_server.errorString())); }
    void init()
    {
        m_server.clearScripts();
        m_server.clearRequests();
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("maxPixels");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("A4 scan fitted to a pad screen")
            << encoded(QSize(2480, 3508), "JPEG") << QSize(768, 1024) << QSize(723, 1024);
        QTest::newRow("A4 scan fitted to a phone screen")
            << encoded(QSize(2480, 3508), "JPEG") << QSize(750, 1334) << QSize(750, 1060);
        QTest::newRow("smaller than the limit stays as it is")
            << encoded(QSize(400, 300), "PNG") << QSize(768, 1024) << QSize(400, 300);
        QTest::newRow("no limit") << encoded(QSize(1200, 1700), "JPEG") << QSize() << QSize(1200, 1700);
        QTest::newRow("transparent PNG")
            << encoded(QSize(1000, 1000), "PNG", true) << QSize(500, 800) << QSize(500, 500);
        QTest::newRow("not an image") << QByteArray("<html>404</html>") << QSize(768, 1024) << QSize();
        QTest::newRow("no data") << QByteArray() << QSize(768, 1024) << QSize();
    }
    void decode()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, maxPixels);
        QFETCH(QSize, expected);
        const QImage image = ImageDownload::decode(data, maxPixels);
        QCOMPARE(sizeOf(image), expected);
        if (!image.isNull())
            QVERIFY(image.format() == QImage::Format_RGB32 ||
                    image.format() == QImage::Format_ARGB32_Premultiplied);
    }

    void download_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<HttpStandIn::Reply>("reply");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("page image") << "/p.jpg"
                                    << HttpStandIn::Reply::raw(encoded(QSize(840, 1188), "JPEG"),
                                                               "image/jpeg")
                                    << QSize(724, 1024);
        QTest::newRow("not found") << "/p.jpg"
                                   << HttpStandIn::Reply::raw(encoded(QSize(84, 118), "PNG"), "image/png",
                                                              404)
                                   << QSize();
        QTest::newRow("html") << "/p.jpg" << HttpStandIn::Reply::raw("<html></html>", "text/html") << QSize();
        QTest::newRow("connection dropped") << "/p.jpg" << HttpStandIn::Reply::dropped() << QSize();
    }
    void download()
    {
        QFETCH(QString, path);
        QFETCH(HttpStandIn::Reply, reply);
        QFETCH(QSize, expected);
        m_server.script(path, reply);
        QObject owner;
        auto *download = new ImageDownload(QUrl(m_server.baseUrl() + path), QSize(768, 1024), &owner);
        QSignalSpy finished(download, &ImageDownload::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(sizeOf(finished.first().first().value<QImage>()), expected);
        // Never a second report.
        QTest::qWait(200);
        QCOMPARE(finished.size(), 1);
        // (a dropped connection is tried once more by the HTTP client)
        const qsizetype asked = m_server.requests(path).size();
        QVERIFY(asked >= 1);
        // Nothing is cached: the same address goes to the server again.
        auto *again = new ImageDownload(QUrl(m_server.baseUrl() + path), QSize(768, 1024), &owner);
        QSignalSpy second(again, &ImageDownload::finished);
        QVERIFY(second.wait(10000));
        QVERIFY(m_server.requests(path).size() > asked);
    }

    // Decoding runs at a low priority but never in the idle class, which only gets a core that nothing
    // else wants: on a busy machine a page would then take as long as the machine stays busy.
    void decodingIsNeverIdleClass()
    {
        // Noise makes a scan that takes real work to decode, long enough to be seen decoding.
        QImage scan(QSize(2480, 3508), QImage::Format_RGB32);
        QRandomGenerator noise(7);
        for (int y = 0; y < scan.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(scan.scanLine(y));
            for (int x = 0; x < scan.width(); ++x)
                line[x] = noise.generate();
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        scan.save(&buffer, "JPEG", 95);
        m_server.script("/busy.jpg", HttpStandIn::Reply::raw(bytes, "image/jpeg"));

        QObject owner;
        auto *download = new ImageDownload(QUrl(m_server.baseUrl() + "/busy.jpg"), QSize(), &owner);
        QSignalSpy finished(download, &ImageDownload::finished);
        QStringList idle;
        QDeadlineTimer deadline(60000);
        while (finished.isEmpty() && !deadline.hasExpired()) {
            idle += idleClassThreads();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        QCOMPARE(finished.size(), 1);
        QCOMPARE(sizeOf(finished.first().first().value<QImage>()), scan.size());
        QVERIFY2(idle.isEmpty(), qPrintable(idle.join(u' ')));
    }

    // Page addresses come from the server: only web addresses are fetched, so that none of them puts
    // a local file or a resource on the screen. The rest fail like an unusable address.
    void nonWebAddressFailsLater_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("relative") << "pages/1.png";
        QTest::newRow("local file") << "file";
        QTest::newRow("data") << "data";
        QTest::newRow("resource") << "qrc:/images/delete.svg";
    }
    void nonWebAddressFailsLater()
    {
        QFETCH(QString, address);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QImage page(40, 40, QImage::Format_RGB32);
        page.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && page.save(&buffer, "PNG"));
        QUrl url(address);
        if (address == QLatin1String("file")) {
            const QString path = dir.filePath(QStringLiteral("page.png"));
            QVERIFY(page.save(path));
            url = QUrl::fromLocalFile(path);
        } else if (address == QLatin1String("data")) {
            url = QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        }

        QObject owner;
        auto *download = new ImageDownload(url, QSize(), &owner);
        QSignalSpy finished(download, &ImageDownload::finished);
        QCOMPARE(finished.size(), 0); // reported after the caller could connect
        QVERIFY(finished.wait(20000));
        QVERIFY(finished.first().first().value<QImage>().isNull());
    }

    // Decoding shares the application's worker threads: it must leave every one of them as able to
    // get the processor as before, or whatever runs there next waits for an idle machine.
    void decodingLeavesTheWorkersSchedulable()
    {
        m_server.script(QStringLiteral("/page.jpg"),
                        HttpStandIn::Reply::raw(encoded(QSize(840, 1188), "JPEG"), "image/jpeg"));
        QObject owner;
        auto *download = new ImageDownload(QUrl(m_server.baseUrl() + "/page.jpg"), QSize(768, 1024), &owner);
        QSignalSpy finished(download, &ImageDownload::finished);
        QVERIFY(finished.wait(10000));
        QVERIFY(!finished.first().first().value<QImage>().isNull());

        // Every worker thread at once, the one that decoded among them: each holds until all have
        // reported their scheduling policy.
        QThreadPool *pool = QThreadPool::globalInstance();
        const int workers = pool->maxThreadCount();
        QSemaphore arrived;
        QSemaphore leave;
        QMutex mutex;
        QList<int> policies;
        for (int i = 0; i < workers; ++i) {
            pool->start([&] {
                {
                    const QMutexLocker lock(&mutex);
                    policies.append(sched_getscheduler(0));
                }
                arrived.release();
                leave.acquire();
            });
        }
        const bool all = arrived.tryAcquire(workers, 10000);
        leave.release(workers);
        pool->waitForDone();
        QVERIFY(all);
        for (int policy : std::as_const(policies))
            QCOMPARE(policy, int(SCHED_OTHER));
    }

    // A download whose owner goes away reports nothing and leaves the server's answer unread.
    void destroyedDownloadReportsNothing()
    {
        m_server.script(
            QStringLiteral("/slow.jpg"),
            HttpStandIn::Reply::raw(encoded(QSize(840, 1188), "JPEG"), "image/jpeg").delayed(400));
        int reports = 0;
        {
            QObject owner;
            auto *download = new ImageDownload(QUrl(m_server.baseUrl() + "/slow.jpg"), QSize(), &owner);
            connect(download, &ImageDownload::finished, this, [&reports] { ++reports; });
            QVERIFY(waitFor([&] { return m_server.requests(QStringLiteral("/slow.jpg")).size() == 1; }));
        }
        QTest::qWait(900);
        QCOMPARE(reports, 0);
    }
};

PADSIGN_TEST_MAIN(tst_ImageDownload)
#include "tst_ImageDownload.moc"
