/*
 * Tests SvUDIDTools' device queries on a real loopback socket: the MAC address lookup, the IPv4
 * text conversions, the interface address lookup, the owner-authentication check and the sound
 * requests. For the MAC lookup, the helpers at the top build DNS reply bytes by hand, a Responder
 * answers each query through a Script, and queryOnWorker runs the lookup on a worker thread while
 * the main thread serves the responder. Standard error is redirected into a temporary file around
 * each lookup, so the single line the resolver writes on failure can be compared. The responder is
 * built before the capture and the query runs last, because the answer is only sent once the main
 * thread's loop runs.
 */
#include "common/SvUDIDTools.h"
#include "platform/system/SystemSound.h"
#include "platform/system/UserDefaults.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

#include <cstdio>
#include <future>

#include <unistd.h>

using namespace TestSupport;

namespace {

// ---- DNS messages for the stand-in responder -------------------------------------------------------

QByteArray u16(quint16 value)
{
    // Two bytes in network order; u16(0x1234) gives 0x12 then 0x34, as DNS header and record
    // fields need.
    char bytes[2];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 2);
}

QByteArray u32(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// Labels of a dotted name, ended by the root or by a compression pointer.
QByteArray labels(const QByteArray &dotted, const QByteArray &end = QByteArray(1, '\0'))
{
    // Each label gets a one-byte length prefix: labels("a.bc") gives 01 'a' 02 'b' 'c' 00. The end
    // argument replaces the final root byte, so a name can finish with a compression pointer
    // instead.
    QByteArray out;
    for (const QByteArray &label : dotted.split('.'))
        out += char(label.size()) + label;
    return out + end;
}

QByteArray pointerTo(int offset)
{
    // The two top bits set mark a DNS compression pointer and the low 14 bits are the offset:
    // pointerTo(12) gives C0 0C.
    return u16(quint16(0xC000 | offset));
}

// The question's name starts right after the 12-byte header.
const QByteArray kServiceName = pointerTo(12);
// Record type and class numbers as DNS defines them: PTR 12, TXT 16, class IN 1.
constexpr quint16 kPtr = 12;
constexpr quint16 kTxt = 16;
constexpr quint16 kIn = 1;

QByteArray record(const QByteArray &owner, quint16 type, const QByteArray &rdata, quint16 rdlength = 0)
{
    // The fixed part after the owner is 10 bytes: type 2, class 2, TTL 4, length 2. A nonzero
    // rdlength overrides the true data length, so a record can claim more bytes than the message
    // holds.
    return owner + u16(type) + u16(kIn) + u32(120) + u16(rdlength ? rdlength : quint16(rdata.size())) + rdata;
}

// The question section of a query: the name's labels up to the root, then type and class.
QByteArray questionOf(const QByteArray &query)
{
    // Walks the labels from the end of the header by their length bytes until the zero root byte.
    // The slice adds 1 for the root and 4 for type and class. For the service name the tests
    // query, 26 label bytes plus root plus 4 give the 31 the data rows count on.
    int at = 12;
    while (at < query.size() && query.at(at) != 0)
        at += 1 + quint8(query.at(at));
    return query.mid(12, at + 1 + 4 - 12);
}

// How the stand-in answers: a function from the query's id and question to the reply, or an empty
// reply for none at all.
using Script = std::function<QByteArray(const QByteArray &id, const QByteArray &question)>;

QByteArray reply(const QByteArray &id, const QByteArray &question, const QList<QByteArray> &answers,
                 quint16 rcode = 0)
{
    // The header is id, flags, one question, the answer count, and zero authority and additional
    // records: 12 bytes. 0x8400 sets the response and authoritative-answer bits, and the rcode
    // goes in the low bits.
    QByteArray message =
        id + u16(quint16(0x8400 | rcode)) + u16(1) + u16(quint16(answers.size())) + u16(0) + u16(0);
    message += question;
    for (const QByteArray &answer : answers)
        message += answer;
    return message;
}

// Builds a Script that always replies with the same answers, copying the query's id and question
// so the resolver matches the reply to its query.
Script answering(const QList<QByteArray> &answers, quint16 rcode = 0)
{
    return [answers, rcode](const QByteArray &id, const QByteArray &question) {
        return reply(id, question, answers, rcode);
    };
}

// A multicast DNS responder stand-in on a loopback port, on the test's main thread. Its answers leave
// at once, or answerAfterMs after their question arrived.
class Responder final
{
public:
    // The socket is bound to port 0, so the system picks a free loopback port, which port() then
    // reports. A failed bind records a test failure and leaves the constructor early.
    explicit Responder(Script script, int answerAfterMs = 0) : m_script(std::move(script))
    {
        QVERIFY(m_socket.bind(QHostAddress::LocalHost, 0));
        // Drains every pending datagram per signal, so queries arriving together are all seen and
        // all recorded.
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this, answerAfterMs] {
            while (m_socket.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 port = 0;
                // The first two bytes are the query id, which the reply must echo.
                QByteArray query(int(m_socket.pendingDatagramSize()), '\0');
                m_socket.readDatagram(query.data(), query.size(), &from, &port);
                m_queries.append(query);
                const QByteArray answer = m_script(query.left(2), questionOf(query));
                // An empty script result means this query gets no reply at all, which is how the
                // row for a silent server is built.
                if (answer.isEmpty())
                    continue;
                // The send is scheduled with the socket as context, so it is dropped if the
                // Responder is destroyed before the delay ends. With 0 ms it still waits for the
                // next event-loop pass.
                QTimer::singleShot(answerAfterMs, &m_socket,
                                   [this, answer, from, port] { m_socket.writeDatagram(answer, from, port); });
            }
        });
    }
    [[nodiscard]] quint16 port() const { return m_socket.localPort(); }
    [[nodiscard]] const QList<QByteArray> &queries() const { return m_queries; }

private:
    Script m_script;
    QUdpSocket m_socket;
    // Every datagram received, kept even when no reply is sent, so tests can count the queries.
    QList<QByteArray> m_queries;
};

// What the process writes to standard error while the scope lives.
class StandardErrorCapture final
{
public:
    StandardErrorCapture()
    {
        QVERIFY(m_file.open());
        // Buffered output from before the capture is flushed first, so it does not land in the
        // file.
        std::fflush(stderr);
        // Keeps a duplicate of the real descriptor so that restore() can put it back.
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }
    // Copying is refused because two copies would both restore and close the same saved
    // descriptor.
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    QString text()
    {
        // Restoring first flushes and detaches stderr, so everything written so far is in the file
        // before it is read from the start.
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    void restore()
    {
        // A negative m_saved means already restored, so calling restore() from both text() and the
        // destructor does nothing the second time.
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// Runs the query on a worker thread while the main thread serves the responder.
QString queryOnWorker(quint16 port)
{
    // The lookup runs with a one-second wait on its own thread. The main thread stays free to run
    // the event loop that delivers the responder's replies.
    std::future<QString> result = std::async(std::launch::async, [port] {
        return SvUDIDTools::getMacAddress(QStringLiteral("127.0.0.1"), port, std::chrono::seconds(1));
    });
    // Polls the future without blocking, up to 30 s. If the worker never finishes, a marker string
    // is returned so the QCOMPARE fails visibly, though the async future's destructor still waits
    // for the worker to end.
    const bool done = waitFor(
        [&result] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
    return done ? result.get() : QStringLiteral("<no answer in 30 s>");
}

} // namespace

// Registers Script with the meta-type system so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Script)

class tst_SvUDIDToolsDeviceQueries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void macAddressFromTheResponder_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("errorLine");
        QTest::addColumn<int>("answerAfterMs"); // 0: at once
        // Each row gives the expected MAC or the placeholder, the exact stderr line or empty for
        // silence, and the reply delay.
        const QString none = QLatin1String(SvUDIDTools::kNoMacAddress);

        // The owner is a pointer back to the question's name at offset 12, and the target's labels
        // end with that same pointer. The MAC is the part of the first label before the "@".
        QTest::newRow("one record, compressed names")
            << answering({record(kServiceName, kPtr, labels("f0:99:bf:12:34:56@fe80::1", kServiceName))})
            << "f0:99:bf:12:34:56"
            << "" << 0;
        QTest::newRow("a later record replaces an earlier one")
            << answering({record(kServiceName, kPtr, labels("aa:aa:aa:aa:aa:aa@a", kServiceName)),
                          record(kServiceName, kPtr, labels("bb:bb:bb:bb:bb:bb@b", kServiceName))})
            << "bb:bb:bb:bb:bb:bb"
            << "" << 0;
        QTest::newRow("owner written out in full")
            << answering({record(labels("_apple-mobdev2._tcp.local"), kPtr, labels("0a:0b:0c:0d:0e:0f@x"))})
            << "0a:0b:0c:0d:0e:0f"
            << "" << 0;
        QTest::newRow("label without @ is taken whole")
            << answering({record(kServiceName, kPtr, labels("12:34:56:78:9a:bc", kServiceName))})
            << "12:34:56:78:9a:bc"
            << "" << 0;
        // The TXT record's data is one length-prefixed string of 5 bytes, 6 in all. It must be
        // passed over for the PTR record after it.
        QTest::newRow("text record skipped")
            << answering({record(kServiceName, kTxt, QByteArray("\x05hello", 6)),
                          record(kServiceName, kPtr, labels("01:02:03:04:05:06@c", kServiceName))})
            << "01:02:03:04:05:06"
            << "" << 0;
        // A PTR record whose owner is not the queried name gives the placeholder and no stderr
        // line.
        QTest::newRow("other owner ignored")
            << answering({record(labels("_other._tcp.local"), kPtr, labels("01:02:03:04:05:06@c"))}) << none
            << "" << 0;
        // Header 12 + question 31 = 43: the first record's owner takes 19 bytes and its fixed part 10,
        // so its target begins at 72. The second record's target only points there.
        QTest::newRow("target that points into another record")
            << answering(
                   {record(labels("_other._tcp.local"), kPtr, labels("11:22:33:44:55:66@d", kServiceName)),
                    record(kServiceName, kPtr, pointerTo(72))})
            << "11:22:33:44:55:66"
            << "" << 0;
        // 43 + 19 + 10 is where the first record's 3-byte target starts. Adding 3 gives the second
        // record at 75, and its 2-byte owner pointer plus 10 fixed bytes put its target at 87, a
        // pointer to 87 itself. The lookup gives up quietly.
        QTest::newRow("target that points at itself")
            << answering({record(labels("_other._tcp.local"), kPtr, labels("x")),
                          record(kServiceName, kPtr, pointerTo(43 + 19 + 10 + 3 + 2 + 10))})
            << none << "" << 0;
        // The record claims 400 data bytes, past the end of the message, so parsing fails and the
        // reason is written to stderr.
        QTest::newRow("record longer than the message")
            << answering({record(kServiceName, kPtr, labels("f0:99:bf:12:34:56@e", kServiceName), 400)})
            << none << "ns_initparse(): Message too long" << 0;
        QTest::newRow("no answer records")
            << answering({}) << none << "res_search(): No address associated with name" << 0;
        // rcode 3 is the DNS name-error code.
        QTest::newRow("name error") << answering({}, 3) << none << "res_search(): Unknown host" << 0;
        // The lookup only ends by its own one-second wait, since no reply is ever sent.
        QTest::newRow("no reply at all")
            << Script([](const QByteArray &, const QByteArray &) { return QByteArray(); }) << none
            << "res_search(): Host name lookup failure" << 0;
        // The query's own wait is one second, far short of the resolver's default of five: an answer
        // four seconds after the question comes too late for it.
        QTest::newRow("answer after the wait")
            << answering({record(kServiceName, kPtr, labels("f0:99:bf:12:34:56@late", kServiceName))}) << none
            << "res_search(): Host name lookup failure" << 4000;
    }
    void macAddressFromTheResponder()
    {
        QFETCH(Script, script);
        QFETCH(QString, mac);
        QFETCH(QString, errorLine);
        QFETCH(int, answerAfterMs);
        // The responder is created before stderr is captured, so a bind failure message is not
        // swallowed by the capture.
        Responder responder(script, answerAfterMs);
        StandardErrorCapture standardError;
        QCOMPARE(queryOnWorker(responder.port()), mac);
        // The resolver's reason comes from the C library (in English under the C locale); one line each.
        const QString written = standardError.text();
        // A success or a quiet miss must write nothing at all to stderr.
        if (errorLine.isEmpty()) {
            QCOMPARE(written, QString());
        } else {
            // The prefix keeps the function name and its ": " ("res_search(): "), which holds in
            // any locale. The reason text after it is compared only under the C or English locale
            // below.
            const QString prefix = errorLine.left(errorLine.indexOf(QLatin1String(": ")) + 2);
            // Exactly one line, ended by a newline, must have been written.
            QVERIFY2(written.startsWith(prefix) && written.endsWith(QLatin1Char('\n')) &&
                         written.count(QLatin1Char('\n')) == 1,
                     qPrintable(written));
            if (QLocale::system().language() == QLocale::C ||
                QLocale::system().language() == QLocale::English)
                QCOMPARE(written, errorLine + QLatin1Char('\n'));
        }
        // One question, PTR in class IN, no search domains tried after it.
        QCOMPARE(responder.queries().size(), 1);
        // The question must carry exactly the service name with type PTR and class IN, with no
        // search domain appended.
        QCOMPARE(questionOf(responder.queries().first()),
                 labels("_apple-mobdev2._tcp.local") + u16(kPtr) + u16(kIn));
    }

    void theGuiThreadSendsNoQuery()
    {
        Responder responder(
            answering({record(kServiceName, kPtr, labels("f0:99:bf:12:34:56@a", kServiceName))}));
        // The responder answers only from this thread's loop: a query sent from here would be seen
        // once the loop runs.
        QCOMPARE(SvUDIDTools::getMacAddress(QStringLiteral("127.0.0.1"), responder.port()),
                 QLatin1String(SvUDIDTools::kNoMacAddress));
        // The no-argument form also gives the placeholder when called on the GUI thread.
        QCOMPARE(SvUDIDTools::getMacAddress(), QLatin1String(SvUDIDTools::kNoMacAddress));
        // A query from a worker thread, answered: one sent from here before it would have been read first.
        QCOMPARE(queryOnWorker(responder.port()), QStringLiteral("f0:99:bf:12:34:56"));
        // Exactly one query reached the responder, the worker's, so the two GUI-thread calls above
        // sent none.
        QCOMPARE(responder.queries().size(), 1);
    }

    void noWifiAddressGivesThePlaceholder()
    {
        // Names an interface that does not exist as the Wi-Fi interface, so the default lookup has
        // no local address to start from.
        UserDefaults::standard().setObject(QStringLiteral("nosuchif0"),
                                           QLatin1String(SvUDIDTools::kWifiInterfaceKey));
        // Run on a worker thread, because on the GUI thread the call gives the placeholder anyway
        // and would prove nothing.
        std::future<QString> result =
            std::async(std::launch::async, [] { return SvUDIDTools::getMacAddress(); });
        QCOMPARE(result.get(), QLatin1String(SvUDIDTools::kNoMacAddress));
        // Removes the key so later tests read the default interface again.
        UserDefaults::standard().removeObjectForKey(QLatin1String(SvUDIDTools::kWifiInterfaceKey));
    }

    void IPv4Conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("hostOrder");
        QTest::addColumn<bool>("isAddress");
        QTest::newRow("private address") << "192.168.1.20" << 0xC0A80114u << true;
        QTest::newRow("loopback") << "127.0.0.1" << 0x7F000001u << true;
        QTest::newRow("zero") << "0.0.0.0" << 0u << true;
        QTest::newRow("broadcast") << "255.255.255.255" << 0xFFFFFFFFu << true;
        // Only the strict four-part dotted form is accepted: no missing part, no part over 255, no
        // leading zero, no surrounding blank.
        QTest::newRow("three parts") << "1.2.3" << 0xFFFFFFFFu << false;
        QTest::newRow("part over 255") << "256.1.1.1" << 0xFFFFFFFFu << false;
        QTest::newRow("leading zero") << "010.1.1.1" << 0xFFFFFFFFu << false;
        QTest::newRow("blank before") << " 1.2.3.4" << 0xFFFFFFFFu << false;
        QTest::newRow("IPv6") << "::1" << 0xFFFFFFFFu << false;
        QTest::newRow("empty") << "" << 0xFFFFFFFFu << false;
    }
    void IPv4Conversions()
    {
        QFETCH(QString, text);
        QFETCH(quint32, hostOrder);
        QFETCH(bool, isAddress);
        // IPv4Pton returns network byte order, so the expected host-order value is converted
        // before comparing.
        const quint32 network = qToBigEndian(hostOrder);
        QCOMPARE(SvUDIDTools::IPv4Pton(text), network);
        // The round trip through IPv4Ntop is checked only for accepted addresses, since the
        // all-ones value of a rejected row would print as the broadcast address.
        if (isAddress)
            QCOMPARE(SvUDIDTools::IPv4Ntop(network), std::optional<QString>(text));
    }

    // On this host the loopback interface is named "lo" and carries 127.0.0.1. An unknown or empty
    // interface name gives no address.
    void currentIPAddressOf()
    {
        QCOMPARE(SvUDIDTools::currentIPAddressOf(QStringLiteral("lo")),
                 std::optional<QString>(QStringLiteral("127.0.0.1")));
        QCOMPARE(SvUDIDTools::currentIPAddressOf(QStringLiteral("nosuchif0")), std::nullopt);
        QCOMPARE(SvUDIDTools::currentIPAddressOf(QString()), std::nullopt);
    }

    // The host offers no owner authentication, so the check must be false.
    void noOwnerAuthentication() { QVERIFY(!SvUDIDTools::canEvaluatePolicy()); }

    // The bundled sound must be present in the resources for the requests to mean anything.
    void playvoiceRequestsItsOwnSoundTwice()
    {
        QVERIFY(QFile::exists(QStringLiteral(":/sounds/aa.mp3")));
        QSignalSpy requests(&SystemSound::shared(), &SystemSound::playbackRequested);
        SvUDIDTools::playvoice();
        QCOMPARE(requests.size(), 2);
        // The first argument of each signal is the sound's id. playvoice requests the same nonzero
        // id twice.
        const quint32 id = requests.at(0).at(0).toUInt();
        QVERIFY(id != 0);
        QCOMPARE(requests.at(1).at(0).toUInt(), id);
        // playMp3 adds two more requests, for a sound whose id differs from playvoice's.
        SvUDIDTools::playMp3();
        QCOMPARE(requests.size(), 4);
        QVERIFY(requests.at(2).at(0).toUInt() != id);
        // Keeps the event loop running briefly after the requests before the test ends.
        QTest::qWait(300);
    }
};

int main(int argc, char *argv[])
{
    // The environment is prepared before QApplication is built, so the application starts under
    // it.
    TestSupport::prepareEnvironment();
    QApplication app(argc, argv);
    tst_SvUDIDToolsDeviceQueries test;
    // Records the test's source folder for test data lookups before running the slots.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SvUDIDToolsDeviceQueries.moc"
