// Push channel against a raw TCP echo on loopback: the round trip of one line to its "ok", and a burst
// of 1000 messages until every one is acknowledged and dispatched (in order). Prints the times and
// the ratios; run it by hand, it is not a test.

#include "common/LZNavigationController.h"
#include "common/SvUDIDTools.h"
#include "devserver/PushServer.h"
#include "platform/system/NotificationCenter.h"
#include "push/GWSocketViewController.h"
#include "push/ImageSignViewController.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace TestSupport;
using Kind = PushServer::Record::Kind;

namespace {

const QString kHost = QStringLiteral("127.0.5.8");
constexpr int kRoundTrips = 300;
constexpr int kBurst = 1000;

// The baseline: a client on its own thread that answers every line with "ok", nothing else.
class EchoClient final : public QObject
{
public:
    void start(const QString &host)
    {
        m_socket = new QTcpSocket(this);
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_socket, &QTcpSocket::readyRead, this, [this] {
            while (m_socket->canReadLine()) {
                m_socket->readLine();
                m_socket->write("ok");
            }
        });
        m_socket->connectToHost(host, PushServer::kPort);
    }

private:
    QTcpSocket *m_socket = nullptr;
};

double median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : double(values.at(values.size() / 2));
}

// Runs the event loop until the condition holds; unlike the tests' waitFor it does not sleep between
// looks, so that the times measured are the channel's and not the polling's.
bool spinUntil(PushServer &server, const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    const QMetaObject::Connection check = QObject::connect(&server, &PushServer::recorded, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    QObject::disconnect(check);
    return condition();
}

// Sends one line at a time and waits for its acknowledgement; returns the median round trip in µs.
double roundTrips(PushServer &server, int pad, const QByteArray &line)
{
    QList<qint64> times;
    QElapsedTimer clock;
    for (int i = 0; i < kRoundTrips; ++i) {
        const int acks = server.count(Kind::Ack, pad);
        clock.start();
        server.send(pad, line);
        if (!spinUntil(
                server, [&] { return server.count(Kind::Ack, pad) > acks; }, 5000))
            qFatal("no acknowledgement");
        times.append(clock.nsecsElapsed() / 1000);
    }
    return median(times);
}

QByteArray burst()
{
    QByteArray lines;
    for (int i = 1; i <= kBurst; ++i)
        lines +=
            QByteArrayLiteral("{\"sourcetype\":\"img\",\"workorderid\":") + QByteArray::number(i) + "}\n";
    return lines;
}

} // namespace

int main(int argc, char *argv[])
{
    prepareEnvironment();
    QApplication app(argc, argv);
    KQHUDTool::load();

    PushServer server;
    if (!server.listen(QHostAddress(kHost)))
        qFatal("cannot listen: %s", qPrintable(server.errorString()));

    // Baseline.
    QThread echoThread;
    EchoClient echo;
    echo.moveToThread(&echoThread);
    echoThread.start();
    QMetaObject::invokeMethod(&echo, [&echo] { echo.start(kHost); });
    if (!waitFor([&] { return server.pads().size() == 1; }))
        qFatal("echo client did not connect");
    const int echoPad = server.lastPad();
    const double echoRoundTrip = roundTrips(server, echoPad, "{}\n");
    QElapsedTimer clock;
    clock.start();
    const int echoAcks = server.count(Kind::Ack, echoPad);
    server.send(echoPad, burst());
    if (!spinUntil(
            server, [&] { return server.count(Kind::Ack, echoPad) == echoAcks + kBurst; }, 60000))
        qFatal("echo burst incomplete");
    const double echoBurstMs = clock.nsecsElapsed() / 1e6;
    server.drop(echoPad);
    echoThread.quit();
    echoThread.wait();

    // The push screen.
    SvUDIDTools::setSocketAddress(kHost);
    AppHarness harness;
    auto screen = ViewController::make<GWSocketViewController>();
    harness.navigation()->pushViewController(screen, false);
    if (!waitFor([&] { return server.count(Kind::Greeting) == 1; }))
        qFatal("push screen did not connect");
    const int pad = server.lastPad();
    const double pushRoundTrip = roundTrips(server, pad, "{\"sourcetype\":\"img\",\"workorderid\":0}\n");

    // Every message after the first refreshes the image screen on top; its workid tells the order.
    QList<int> order;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("updateimageui"),
        [&](const Notification &) { order.append(screen->imagesign()->workid().toInt()); });
    const int acks = server.count(Kind::Ack, pad);
    clock.start();
    server.send(pad, burst());
    if (!spinUntil(
            server, [&] { return server.count(Kind::Ack, pad) == acks + kBurst && order.size() == kBurst; },
            60000))
        qFatal("push burst incomplete: %d acks, %d dispatched", int(server.count(Kind::Ack, pad) - acks),
               int(order.size()));
    const double pushBurstMs = clock.nsecsElapsed() / 1e6;
    bool inOrder = true;
    for (int i = 0; i < kBurst; ++i)
        inOrder = inOrder && order.at(i) == i + 1;

    std::printf("round trip line -> ok (median of %d): raw echo %.0f us, push screen %.0f us, ratio %.2f\n",
                kRoundTrips, echoRoundTrip, pushRoundTrip, pushRoundTrip / echoRoundTrip);
    std::printf(
        "burst of %d messages: raw echo %.1f ms (acked), push screen %.1f ms (acked and dispatched%s), "
        "ratio %.2f\n",
        kBurst, echoBurstMs, pushBurstMs, inOrder ? " in order" : ", OUT OF ORDER",
        pushBurstMs / echoBurstMs);
    return inOrder ? 0 : 1;
}
