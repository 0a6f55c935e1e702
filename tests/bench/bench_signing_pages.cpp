// The inspection signing view opening a document of 10 A4 scans (2480 x 3508 JPEG) from the stand-in:
// the longest stall of the GUI thread while the pages arrive, against the time one page takes to
// decode. Prints the times; run it by hand, it is not a test.

#include "common/LZNavigationController.h"
#include "common/STImageVIew.h"
#include "common/SvUDIDTools.h"
#include "devserver/HttpStandIn.h"
#include "platform/network/ImageDownload.h"
#include "platform/widgets/Window.h"
#include "support/TestSupport.h"
#include "workorders/UserDatas.h"
#include "workorders/ZJImageSignViewController.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace TestSupport;

namespace {

const QHostAddress kHost(QStringLiteral("127.0.5.15"));
constexpr int kPages = 10;
constexpr QSize kScan(2480, 3508); // A4 at 300 dpi
constexpr int kTickMs = 2;

// A scanned page: paper grain, ruled lines and text, so that the JPEG is as large as a real scan's.
QByteArray scanJpeg(int page)
{
    QImage image(kScan, QImage::Format_RGB32);
    image.fill(QColor(250, 248, 240));
    QPainter painter(&image);
    QRandomGenerator random(quint32(page + 1));
    for (int i = 0; i < 200000; ++i) {
        const int shade = 200 + int(random.bounded(50));
        painter.setPen(QColor(shade, shade, shade - 10));
        painter.drawPoint(int(random.bounded(kScan.width())), int(random.bounded(kScan.height())));
    }
    QFont font = painter.font();
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(QPen(QColor(30, 30, 30), 3));
    for (int row = 0; row < 60; ++row) {
        const int y = 300 + row * 52;
        painter.drawLine(200, y, kScan.width() - 200, y);
        painter.drawText(
            220, y - 8,
            QStringLiteral("Page %1 item %2: inspection record, parts and labour").arg(page).arg(row));
    }
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return jpeg;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

// Names every event that kept the main thread busy for more than 15 ms, so that a stall can be told
// from the machine simply being busy elsewhere.
class ProbeApp final : public QApplication
{
public:
    using QApplication::QApplication;
    bool probing = false;
    bool notify(QObject *receiver, QEvent *event) override
    {
        QElapsedTimer clock;
        clock.start();
        const int type = int(event->type());
        const bool result = QApplication::notify(receiver, event);
        const qint64 ms = clock.elapsed();
        if (probing && ms > 15 && QThread::currentThread() == thread())
            std::printf("  slow event: %lld ms in %s \"%s\", event type %d\n", ms,
                        receiver->metaObject()->className(), qPrintable(receiver->objectName()), type);
        return result;
    }
};

int main(int argc, char *argv[])
{
    prepareEnvironment();
    ProbeApp app(argc, argv);
    KQHUDTool::load();
    useWiredNetwork();

    // The stand-in answers from its own thread, so that sending 20 MB is not counted as the screen's.
    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    HttpStandIn *server = nullptr;
    QMetaObject::invokeMethod(
        &serverContext, [&] { server = new HttpStandIn; }, Qt::BlockingQueuedConnection);
    // Runs fn on the stand-in's thread and waits for it.
    auto onServer = [&](const std::function<void()> &fn) {
        QMetaObject::invokeMethod(&serverContext, fn, Qt::BlockingQueuedConnection);
    };
    bool listening = false;
    onServer([&] { listening = server->listen(kHost); });
    if (!listening) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(kHost.toString()));
        return 1;
    }
    std::printf("making %d scans of %d x %d...\n", kPages, kScan.width(), kScan.height());
    QList<QByteArray> scans;
    QJsonArray urls;
    for (int i = 0; i < kPages; ++i) {
        scans.append(scanJpeg(i + 1));
        const QString path = QStringLiteral("/bench/scan-%1.jpg").arg(i + 1);
        const HttpStandIn::Reply reply = HttpStandIn::Reply::raw(scans.last(), "image/jpeg");
        onServer([&] { server->script(path, reply); });
        urls.append(server->baseUrl() + path);
    }
    std::printf("JPEG size: %.1f MB per page\n", scans.first().size() / 1048576.0);
    const HttpStandIn::Reply documents = HttpStandIn::Reply::envelope(
        0, QString(),
        {{QStringLiteral("responseData"), QJsonArray{QJsonObject{{QStringLiteral("workorder_fileid"), 1},
                                                                 {QStringLiteral("pages"), urls}}}}});
    onServer([&] { server->script(QStringLiteral("/4s/workorder/zjshowinfo.json"), documents); });

    // One page decoded whole, as a plain image view would need it, and as the screen decodes it.
    QList<double> full;
    QList<double> fitted;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QImage image = QImage::fromData(scans.at(i));
        full.append(clock.nsecsElapsed() / 1e6);
        if (image.size() != kScan)
            return 1;
        clock.restart();
        const QImage small = ImageDownload::decode(scans.at(i), QSize(768, 1024));
        fitted.append(clock.nsecsElapsed() / 1e6);
        if (small.isNull())
            return 1;
    }

    AppHarness harness;
    SvUDIDTools::setSocketAddress(server->serverAddress());
    UserDatas::sharedMemory()->setRealName(QStringLiteral("张伟"));

    // The GUI thread's heartbeat: a gap between two ticks is a stall.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kTickMs);
    QList<QPair<double, double>> stalls; // (when, how long) of every gap over 20 ms
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        if (now - last > 20000000)
            stalls.append({last / 1e6, (now - last) / 1e6});
        last = now;
    });

    auto screen = ViewController::make<ZJImageSignViewController>();
    OrderModel order;
    order.orderid = QStringLiteral("57");
    screen->setOrdermodel(order);
    clock.start();
    ticker.start();
    app.probing = true;
    harness.navigation()->pushViewController(screen, false);
    const bool shown = waitFor(
        [&] {
            const QList<STImageVIew *> pages = screen->pageViews();
            return pages.size() == kPages && std::all_of(pages.begin(), pages.end(),
                                                         [](STImageVIew *p) { return !p->image().isNull(); });
        },
        60000);
    const double total = clock.nsecsElapsed() / 1e6;
    ticker.stop();
    if (!shown) {
        std::fprintf(stderr, "the pages did not arrive\n");
        return 1;
    }
    harness.window()->grab(); // one paint of the page in view
    std::printf("decode of one page, whole:              %8.1f ms (median of 3)\n", median(full));
    std::printf("decode of one page, fitted to the view: %8.1f ms (median of 3, on a pool thread)\n",
                median(fitted));
    std::printf("longest GUI-thread stall while %d pages arrived: %8.1f ms (tick %d ms)\n", kPages,
                longest / 1e6, kTickMs);
    std::printf("push to all %d pages shown:              %8.1f ms (includes the 500 ms rebuild delay)\n",
                kPages, total);
    for (const auto &[when, length] : stalls)
        std::printf("  stall at %7.1f ms: %6.1f ms\n", when, length);
    onServer([&] { delete server; });
    serverThread.quit();
    serverThread.wait();
    return 0;
}
