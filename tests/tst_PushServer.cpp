/*
 * Runs one shared PushServer on a loopback address for the whole test case, and drives it with
 * real QTcpSocket clients. Server events arrive through the event loop, so each check polls with
 * waitFor. The tests cover recording what a client writes, however the bytes are split, plus
 * sending, dropping and refusing connections. They also cover PushAdmin, served through
 * HttpStandIn, which lists pads and pushes sample messages. Because the server persists across
 * tests, each test waits for the pad list to empty before connecting again.
 */
#include "devserver/HttpStandIn.h"
#include "devserver/PushAdmin.h"
#include "devserver/PushServer.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace TestSupport;
using Kind = PushServer::Record::Kind;

namespace {

const QHostAddress kHost(QStringLiteral("127.0.5.2"));

} // namespace

class tst_PushServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Listening once here keeps the same server and port for every test below.
        QVERIFY2(m_server.listen(kHost), qPrintable(m_server.errorString()));
        // listen() is given no port, yet the server must come up on the same port number that
        // PushProtocol pins.
        QCOMPARE(m_server.port(), quint16(23026));
    }

    // Each row lists the byte segments the client writes, the record kinds expected in order, and
    // the padid the server should hold afterwards.
    void recordsWhatThePadWrites_data()
    {
        QTest::addColumn<QList<QByteArray>>("segments");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QString>("padid");

        const QByteArray greeting("@padid@00ff@ver@ios-3.0\n");
        QTest::newRow("greeting") << QList<QByteArray>{greeting} << QList<int>{Kind::Greeting} << "00ff";
        // A greeting split over three writes still yields one Greeting record, so the server joins
        // bytes until the line feed.
        QTest::newRow("greeting in pieces")
            << QList<QByteArray>{"@padid@00", "ff@ver@ios-3.0", "\n"} << QList<int>{Kind::Greeting} << "00ff";
        // Acknowledgements have no line feed, yet "okok", "o", "k" is read as exactly three, even
        // with one split across writes.
        QTest::newRow("acknowledgements back to back, split in the middle")
            << QList<QByteArray>{"okok", "o", "k"} << QList<int>{Kind::Ack, Kind::Ack, Kind::Ack} << "";
        QTest::newRow("heartbeat between acknowledgements")
            << QList<QByteArray>{"ok@heartjump@cok\nok"} << QList<int>{Kind::Ack, Kind::Heartbeat, Kind::Ack}
            << "";
        // Each unrecognised line ending in a line feed becomes one Other record.
        QTest::newRow("anything else")
            << QList<QByteArray>{"hello\n", "oops\n"} << QList<int>{Kind::Other, Kind::Other} << "";
    }
    void recordsWhatThePadWrites()
    {
        QFETCH(QList<QByteArray>, segments);
        QFETCH(QList<int>, kinds);
        QFETCH(QString, padid);

        // Records from earlier rows would otherwise be compared too, since the server is shared.
        m_server.clearRecords();
        QTcpSocket client;
        client.connectToHost(kHost, PushServer::kPort);
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(waitFor([&] { return m_server.pads().size() == 1; }));
        const int id = m_server.lastPad();
        for (const QByteArray &segment : segments) {
            client.write(segment);
            QVERIFY(client.waitForBytesWritten(5000));
            // Pausing between writes lets each segment reach the server before the next, which
            // exercises reassembly across reads.
            QTest::qWait(30);
        }
        QVERIFY(waitFor([&] { return m_server.records().size() >= kinds.size(); }));
        QList<int> got;
        // Every record must belong to this pad and carry a time no earlier than the one before it.
        qint64 last = -1;
        for (const PushServer::Record &r : m_server.records()) {
            got.append(r.kind);
            QCOMPARE(r.pad, id);
            QVERIFY(r.atMs >= last);
            last = r.atMs;
        }
        QCOMPARE(got, kinds);
        // The padid comes from the greeting, and stays empty when the client never sent one.
        QCOMPARE(m_server.pad(id)->padid, padid);
        client.abort();
        // The next test starts only once the server has noticed the abort and removed the pad.
        QVERIFY(waitFor([&] { return m_server.pads().isEmpty(); }));
    }

    void sendsDropsAndRefuses()
    {
        QTcpSocket client;
        client.connectToHost(kHost, PushServer::kPort);
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(waitFor([&] { return m_server.pads().size() == 1; }));
        const int id = m_server.lastPad();
        // messageLine writes compact JSON plus one line feed, leaving the space in the url as it
        // is.
        const QByteArray line =
            PushServer::messageLine(QJsonObject{{"messagetype", "html"}, {"url", "/a b"}});
        QCOMPARE(line, QByteArray("{\"messagetype\":\"html\",\"url\":\"/a b\"}\n"));
        QVERIFY(m_server.send(id, line));
        QVERIFY(client.waitForReadyRead(5000));
        QCOMPARE(client.readAll(), line);

        m_server.drop(id);
        QVERIFY(client.state() == QAbstractSocket::UnconnectedState || client.waitForDisconnected(5000));
        QVERIFY(m_server.pads().isEmpty());
        // Once a pad is dropped, sending to its id reports failure.
        QVERIFY(!m_server.send(id, line));

        // While refusing, a new connection fails with ConnectionRefusedError rather than hanging.
        QVERIFY(m_server.setRefusing(true));
        QTcpSocket refused;
        refused.connectToHost(kHost, PushServer::kPort);
        QVERIFY(!refused.waitForConnected(2000));
        QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);

        QVERIFY(m_server.setRefusing(false));
        const int accepted = m_server.acceptedCount();
        QTcpSocket again;
        again.connectToHost(kHost, PushServer::kPort);
        QVERIFY(again.waitForConnected(5000));
        // After refusing ends, acceptedCount grows by exactly one for the new client.
        QVERIFY(waitFor([&] { return m_server.acceptedCount() == accepted + 1; }));
    }

    // A known kind succeeds, while an unknown one gets 400 and pushes nothing.
    void adminPagePushesSamples_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("sourcetype"); // of the pushed message; empty: none pushed or a web page
        QTest::newRow("web page") << "html" << 200 << "";
        QTest::newRow("page images") << "img" << 200 << "img";
        QTest::newRow("PDF set") << "pdf" << 200 << "pdf";
        QTest::newRow("unknown kind") << "video" << 400 << "";
    }
    void adminPagePushesSamples()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QString, sourcetype);

        // Pads left by earlier tests must be gone so that size() == 1 and lastPad() refer to this
        // client.
        QVERIFY(waitFor([&] { return m_server.pads().isEmpty(); }));
        HttpStandIn http;
        QVERIFY(http.listen(kHost, 0));
        PushAdmin admin(&http, &m_server);
        QTcpSocket client;
        client.connectToHost(kHost, PushServer::kPort);
        QVERIFY(client.waitForConnected(5000));
        // The greeting gives the pad the padid "feed", which the admin page is expected to show.
        client.write("@padid@feed@ver@ios-3.0\n");
        QVERIFY(
            waitFor([&] { return m_server.pads().size() == 1 && !m_server.pads().at(0).padid.isEmpty(); }));
        const int pad = m_server.lastPad();

        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> page(network.get(QNetworkRequest(QUrl(http.baseUrl() + "/admin"))));
        QVERIFY(waitFor([&] { return page->isFinished(); }));
        const QString html = QString::fromUtf8(page->readAll());
        QVERIFY(html.contains(QStringLiteral("feed")));
        QVERIFY(html.contains(QStringLiteral("name=\"pad\" value=\"%1\"").arg(pad)));

        QUrlQuery form;
        form.addQueryItem(QStringLiteral("pad"), QString::number(pad));
        form.addQueryItem(QStringLiteral("kind"), kind);
        QNetworkRequest post(QUrl(http.baseUrl() + "/admin/push"));
        post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // Manual redirects keep the 303 reply itself, so its Location header can be checked.
        post.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> pushed(network.post(post, form.query(QUrl::FullyEncoded).toUtf8()));
        QVERIFY(waitFor([&] { return pushed->isFinished(); }));
        const int got = pushed->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A 303 redirect counts as success, the same as 200.
        QCOMPARE(got == 303 ? 200 : got, status);
        if (status != 200) {
            // On a rejected push nothing may reach the client within 300 ms.
            QVERIFY(!client.waitForReadyRead(300));
            return;
        }
        QCOMPARE(pushed->rawHeader("Location"), QByteArray("/admin"));
        QVERIFY(waitFor(
            [&] { return client.canReadLine() || (client.waitForReadyRead(50) && client.canReadLine()); }));
        const QByteArray line = client.readLine();
        QVERIFY(line.endsWith('\n'));
        const QJsonObject message = QJsonDocument::fromJson(line).object();
        if (kind == QLatin1String("html")) {
            QCOMPARE(message.value("messagetype").toString(), QStringLiteral("html"));
            QVERIFY(message.value("url").toString().startsWith('/'));
            // A pushed web page carries only a path starting with '/', so the pad builds the
            // address from its stored one.
            QVERIFY(!message.contains("baseurl"));
            return;
        }
        QCOMPARE(message.value("sourcetype").toString(), sourcetype);
        // Each document sample carries pdftype "sign" and exactly two documents.
        QCOMPARE(message.value("pdftype").toString(), QStringLiteral("sign"));
        const QJsonArray documents = message.value("pdf").toArray();
        QCOMPARE(documents.size(), 2);
        // Page images come as one array of page addresses per document, PDF files as one address each.
        const QJsonValue first = documents.at(0);
        const QString address =
            kind == QLatin1String("img") ? first.toArray().at(0).toString() : first.toString();
        QVERIFY2(address.startsWith(http.baseUrl() + "/samples/"), qPrintable(address));
    }

private:
    // Stays alive and listening across all tests, so records and pads from one test can reach the
    // next unless cleared or awaited.
    PushServer m_server;
};

PADSIGN_TEST_MAIN(tst_PushServer)
#include "tst_PushServer.moc"
