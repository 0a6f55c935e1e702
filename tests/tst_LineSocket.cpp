/*
 * Runs LineSocket against a QTcpServer on a loopback address and records every delegate callback.
 * The tests check how bytes become lines, how queued reads and writes keep their tags, that each
 * end is reported once, which thread runs callbacks, and that the delegate is held only weakly.
 * Recorder is the delegate: it appends each callback to a mutex-guarded list and flags any two
 * callbacks that run at once. Server accepts one peer and writes to it in separate segments, so
 * tests can split lines at chosen bytes. Tests poll with waitFor because callbacks arrive on the
 * socket's own thread.
 */
#include "platform/network/LineSocket.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

using namespace TestSupport;

namespace {

// This test binary's own loopback address, so that it runs beside the others.
const QHostAddress kHost(QStringLiteral("127.0.5.1"));

// One recorded callback: its kind, the bytes read, the tag, the disconnect error and the thread it
// ran on. Fields that do not apply keep their defaults.
struct Event
{
    enum Kind
    {
        Connect,
        Read,
        Write,
        Disconnect
    };
    Kind kind = Connect;
    QByteArray data;
    long tag = 0;
    QString error;
    QThread *thread = nullptr;
};

// Records every callback; optionally queues the next read after each line, as the push screen does.
class Recorder final : public LineSocketDelegate
{
public:
    void socketDidConnectToHost(LineSocket &sock, const QString &, quint16) override
    {
        add(sock, {Event::Connect, {}, 0, {}, QThread::currentThread()});
    }
    void socketDidReadData(LineSocket &sock, const QByteArray &data, long tag) override
    {
        add(sock, {Event::Read, data, tag, {}, QThread::currentThread()});
        // With requeueReads, each delivered line queues one more read with the same tag, so lines
        // keep flowing one read at a time.
        if (requeueReads)
            sock.readDataToNewline(tag);
    }
    void socketDidWriteDataWithTag(LineSocket &sock, long tag) override
    {
        add(sock, {Event::Write, {}, tag, {}, QThread::currentThread()});
    }
    void socketDidDisconnect(LineSocket &sock, const QString &error) override
    {
        add(sock, {Event::Disconnect, {}, 0, error, QThread::currentThread()});
    }

    // Returns a copy taken under the lock, so the test thread can inspect it while callbacks keep
    // appending.
    [[nodiscard]] QList<Event> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    [[nodiscard]] QList<Event> events(Event::Kind kind) const
    {
        QList<Event> result;
        for (const Event &e : events()) {
            if (e.kind == kind)
                result.append(e);
        }
        return result;
    }
    [[nodiscard]] int count(Event::Kind kind) const { return int(events(kind).size()); }

    bool requeueReads = false;
    int callbackDelayMs = 0;
    std::atomic<bool> overlapped{false};

private:
    void add(LineSocket &, Event event)
    {
        // m_inside counts callbacks under way. A non-zero value before this increment means
        // another callback is still running, and overlapped records that.
        if (m_inside.fetch_add(1) != 0)
            overlapped = true;
        // The optional sleep keeps each callback inside long enough for an overlap to be caught.
        if (callbackDelayMs > 0)
            QThread::msleep(callbackDelayMs);
        {
            std::lock_guard lock(m_mutex);
            m_events.append(std::move(event));
        }
        m_inside.fetch_sub(1);
    }

    mutable std::mutex m_mutex;
    QList<Event> m_events;
    std::atomic<int> m_inside{0};
};

// A listening server on the test's address and a free port, holding the one connection it accepts.
class Server final
{
public:
    // Port 0 lets the system pick a free port, which port() reports.
    Server() { QVERIFY2(m_server.listen(kHost, 0), qPrintable(m_server.errorString())); }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    [[nodiscard]] bool waitForPeer()
    {
        if (!m_server.waitForNewConnection(30000))
            return false;
        m_peer = m_server.nextPendingConnection();
        // LowDelayOption turns off Nagle's algorithm, so small writes are not held back to be
        // merged with the next.
        m_peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    QTcpSocket *peer() const { return m_peer; }

    // Sends one segment and gives the loopback time to deliver it on its own.
    void sendSegment(const QByteArray &bytes)
    {
        m_peer->write(bytes);
        QVERIFY(m_peer->waitForBytesWritten(5000));
        QTest::qWait(40);
    }

    // Gathers bytes until size is reached or timeoutMs passes, waiting up to 100 ms at a time. On
    // timeout it returns what came, so the caller's comparison shows the short result.
    [[nodiscard]] QByteArray receive(qsizetype size, int timeoutMs = 5000)
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < size && clock.elapsed() < timeoutMs) {
            if (m_peer->bytesAvailable() == 0)
                m_peer->waitForReadyRead(100);
            got.append(m_peer->readAll());
        }
        return got;
    }

    QTcpServer &server() { return m_server; }

private:
    QTcpServer m_server;
    QTcpSocket *m_peer = nullptr;
};

} // namespace

class tst_LineSocket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void framing_data()
    {
        QTest::addColumn<QList<QByteArray>>("segments");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<bool>("requeue");

        const QList<QByteArray> hello{"hello\n"};
        QTest::newRow("line split over two segments") << QList<QByteArray>{"hel", "lo\n"} << hello << false;
        QTest::newRow("line feed alone in the last segment")
            << QList<QByteArray>{"hello", "\n"} << hello << false;
        QTest::newRow("two lines in one segment, reads queued up front")
            << QList<QByteArray>{"one\ntwo\n"} << QList<QByteArray>{"one\n", "two\n"} << false;
        QTest::newRow("two lines in one segment, one read per line received")
            << QList<QByteArray>{"one\ntwo\n"} << QList<QByteArray>{"one\n", "two\n"} << true;
        QTest::newRow("lines straddling segments")
            << QList<QByteArray>{"a\nb", "b\nc", "cc\n"} << QList<QByteArray>{"a\n", "bb\n", "ccc\n"} << true;
        QTest::newRow("empty line") << QList<QByteArray>{"\n", "x\n"} << QList<QByteArray>{"\n", "x\n"}
                                    << true;
        QTest::newRow("unfinished line stays unread")
            << QList<QByteArray>{"done\npartial"} << QList<QByteArray>{"done\n"} << true;
        QTest::newRow("carriage return is part of the line")
            << QList<QByteArray>{"a\r\n"} << QList<QByteArray>{"a\r\n"} << false;
    }
    void framing()
    {
        QFETCH(QList<QByteArray>, segments);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(bool, requeue);

        Server server;
        auto recorder = std::make_shared<Recorder>();
        recorder->requeueReads = requeue;
        LineSocket socket(recorder);
        QVERIFY(socket.connectToHost(kHost.toString(), server.port()));
        // One read more than lines expected when queued up front: an unfinished line must not fill it.
        const int reads = requeue ? 1 : int(lines.size()) + 1;
        for (int i = 0; i < reads; ++i)
            socket.readDataToNewline(1);
        QVERIFY(server.waitForPeer());
        QVERIFY(waitFor([&] { return recorder->count(Event::Connect) == 1; }));
        for (const QByteArray &segment : segments)
            server.sendSegment(segment);

        QVERIFY(waitFor([&] { return recorder->count(Event::Read) >= lines.size(); }));
        // The extra wait after the expected count gives any read that should not happen, such as
        // one for an unfinished line, time to show up.
        QTest::qWait(100);
        QList<QByteArray> got;
        for (const Event &e : recorder->events(Event::Read)) {
            got.append(e.data);
            QCOMPARE(e.tag, 1L);
        }
        QCOMPARE(got, lines);
    }

    void megabyteLines()
    {
        Server server;
        auto recorder = std::make_shared<Recorder>();
        recorder->requeueReads = true;
        LineSocket socket(recorder);
        QVERIFY(socket.connectToHost(kHost.toString(), server.port()));
        socket.readDataToNewline(1);
        QVERIFY(server.waitForPeer());

        // A 3 MiB line with letters written every 997 bytes, so a chunk delivered out of place or
        // twice changes the content. A second line follows in the same write, and exactly two
        // reads are expected, the first holding the whole big line with its newline.
        QByteArray big(3 * 1024 * 1024, 'x');
        for (qsizetype i = 0; i < big.size(); i += 997)
            big[i] = char('a' + (i % 26));
        big.append('\n');
        server.peer()->write(big + "after\n");
        QVERIFY(waitFor([&] { return recorder->count(Event::Read) == 2; }, 20000));
        const QList<Event> reads = recorder->events(Event::Read);
        QCOMPARE(reads.at(0).data.size(), big.size());
        QVERIFY(reads.at(0).data == big);
        QCOMPARE(reads.at(1).data, QByteArray("after\n"));
    }

    void writesReportTheirTags()
    {
        Server server;
        auto recorder = std::make_shared<Recorder>();
        LineSocket socket(recorder);
        QVERIFY(socket.connectToHost(kHost.toString(), server.port()));
        // Queued during the attempt: they go out once connected, in order.
        socket.writeData("first\n", 100);
        QVERIFY(server.waitForPeer());
        QVERIFY(waitFor([&] { return socket.isConnected(); }));
        const QByteArray big(2 * 1024 * 1024, 'z');
        socket.writeData("ok", 0);
        // The 2 MiB write sits between small ones. Each write is expected to be reported once with
        // its own tag, in the order queued, even when it takes many socket writes.
        socket.writeData(big, 7);
        socket.writeData("last", 3);

        const QByteArray expected = QByteArray("first\n") + "ok" + big + "last";
        // The bytes arrive joined in the order written, with nothing added between writes.
        QCOMPARE(server.receive(expected.size(), 20000), expected);
        QVERIFY(waitFor([&] { return recorder->count(Event::Write) == 4; }));
        QList<long> tags;
        for (const Event &e : recorder->events(Event::Write))
            tags.append(e.tag);
        QCOMPARE(tags, (QList<long>{100, 0, 7, 3}));
    }

    void connectIsRefusedWhileAttemptingOrConnected()
    {
        Server server;
        auto recorder = std::make_shared<Recorder>();
        LineSocket socket(recorder);
        QVERIFY(socket.isDisconnected());
        QVERIFY(socket.connectToHost(kHost.toString(), server.port()));
        QString error;
        // A second attempt while the first is under way is refused with a reason in error.
        QVERIFY(!socket.connectToHost(kHost.toString(), server.port(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(server.waitForPeer());
        QVERIFY(waitFor([&] { return socket.isConnected(); }));
        QVERIFY(!socket.connectToHost(kHost.toString(), server.port()));

        socket.disconnect();
        QVERIFY(waitFor([&] { return recorder->count(Event::Disconnect) == 1; }));
        QVERIFY(!socket.isConnected());
        // A requested disconnect is reported once and without error.
        QVERIFY(recorder->events(Event::Disconnect).at(0).error.isEmpty());
        // Once the end is reported, the same socket connects again.
        QVERIFY(socket.connectToHost(kHost.toString(), server.port()));
        QVERIFY(server.waitForPeer());
        QVERIFY(waitFor([&] { return recorder->count(Event::Connect) == 2; }));
        // The count is still 1: reconnecting does not report another end.
        QCOMPARE(recorder->count(Event::Disconnect), 1);
    }

    void everyEndIsReported_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("withError");
        QTest::newRow("requested disconnect") << "disconnect" << false;
        QTest::newRow("server closes") << "server" << true;
        QTest::newRow("socket released while connected") << "release" << false;
        QTest::newRow("nobody listening") << "refused" << true;
        QTest::newRow("host name that does not resolve") << "unresolved" << true;
    }
    void everyEndIsReported()
    {
        QFETCH(QString, cause);
        QFETCH(bool, withError);

        Server server;
        auto recorder = std::make_shared<Recorder>();
        auto socket = std::make_unique<LineSocket>(recorder);
        // Closing the listener first leaves the port with nobody to accept, yet connectToHost
        // still returns true. The failure is expected later, as a disconnect with an error.
        if (cause == QLatin1String("refused")) {
            const quint16 port = server.port();
            server.server().close();
            QVERIFY(socket->connectToHost(kHost.toString(), port));
        } else if (cause == QLatin1String("unresolved")) {
            // An address with a port after a colon is not a host name.
            QVERIFY(socket->connectToHost(kHost.toString() + QStringLiteral(":8080"), server.port()));
        } else {
            QVERIFY(socket->connectToHost(kHost.toString(), server.port()));
            // A pending read lets the final check confirm that ending a connection delivers no
            // read.
            socket->readDataToNewline(1);
            QVERIFY(server.waitForPeer());
            QVERIFY(waitFor([&] { return socket->isConnected(); }));
            // The three connected endings are a requested disconnect, a close by the server
            // (reported with an error) and destroying the socket while connected, which is still
            // expected to report once without error.
            if (cause == QLatin1String("disconnect"))
                socket->disconnect();
            else if (cause == QLatin1String("server"))
                server.peer()->close();
            else
                socket.reset();
        }
        QVERIFY(waitFor([&] { return recorder->count(Event::Disconnect) == 1; }, 20000));
        QCOMPARE(!recorder->events(Event::Disconnect).at(0).error.isEmpty(), withError);
        // The released socket no longer exists. For the others, the 50 ms wait gives a second
        // report time to appear before the count is checked.
        if (socket) {
            QVERIFY(socket->isDisconnected());
            QTest::qWait(50);
        }
        QCOMPARE(recorder->count(Event::Disconnect), 1);
        QCOMPARE(recorder->count(Event::Read), 0);
    }

    void callbacksRunOneAtATimeOffTheMainThread()
    {
        Server server;
        auto recorder = std::make_shared<Recorder>();
        recorder->callbackDelayMs = 15;
        LineSocket socket(recorder);
        QVERIFY(socket.connectToHost(kHost.toString(), server.port()));
        // Five reads with tags 0 to 4 are queued before connecting, and each callback sleeps 15
        // ms. This keeps reads and the writes from four threads pending together.
        for (int i = 0; i < 5; ++i)
            socket.readDataToNewline(i);
        QVERIFY(server.waitForPeer());
        QVERIFY(waitFor([&] { return socket.isConnected(); }));
        server.peer()->write("1\n2\n3\n4\n5\n");
        // Writes from several threads at once, while the reads are delivered.
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back([&socket, t] { socket.writeData(QByteArray::number(t), 50 + t); });
        for (std::thread &writer : writers)
            writer.join();
        QVERIFY(
            waitFor([&] { return recorder->count(Event::Read) == 5 && recorder->count(Event::Write) == 4; }));
        socket.disconnect();
        QVERIFY(waitFor([&] { return recorder->count(Event::Disconnect) == 1; }));

        QVERIFY(!recorder->overlapped);
        const QList<Event> events = recorder->events();
        QCOMPARE(events.first().kind, Event::Connect);
        QCOMPARE(events.last().kind, Event::Disconnect);
        QList<QByteArray> lines;
        QList<long> readTags;
        for (const Event &e : events) {
            // Every callback must run on the socket's callback thread, not the main one. Lines
            // arrive in order, each carrying the tag of the read it filled, in the order those
            // reads were queued.
            QVERIFY(e.thread != QCoreApplication::instance()->thread());
            QCOMPARE(e.thread, socket.callbackThread());
            if (e.kind == Event::Read) {
                lines.append(e.data);
                readTags.append(e.tag);
            }
        }
        QCOMPARE(lines, (QList<QByteArray>{"1\n", "2\n", "3\n", "4\n", "5\n"}));
        QCOMPARE(readTags, (QList<long>{0, 1, 2, 3, 4}));
    }

    void delegateIsHeldWeakly()
    {
        Server server;
        auto recorder = std::make_shared<Recorder>();
        std::weak_ptr<Recorder> watch = recorder;
        LineSocket socket(recorder);
        QVERIFY(socket.connectToHost(kHost.toString(), server.port()));
        socket.readDataToNewline(1);
        QVERIFY(server.waitForPeer());
        QVERIFY(waitFor([&] { return socket.isConnected(); }));
        // This drops the test's only strong reference, so the socket alone must not keep the
        // delegate alive.
        recorder.reset();
        // A callback running on the socket's thread holds the delegate only while it runs.
        QVERIFY(waitFor([&] { return watch.expired(); }, 20000));
        // With the delegate gone the socket goes on working and reports to nobody.
        server.sendSegment("line\n");
        // Reaching the disconnected state shows the socket still completes its end with no
        // delegate to report to.
        socket.disconnect();
        QVERIFY(waitFor([&] { return socket.isDisconnected(); }));
    }
};

PADSIGN_TEST_MAIN(tst_LineSocket)
#include "tst_LineSocket.moc"
