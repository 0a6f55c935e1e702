#include "devserver/PushServer.h"
#include "support/TestSupport.h"

#include <QTcpSocket>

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
        QVERIFY2(m_server.listen(kHost), qPrintable(m_server.errorString()));
        QCOMPARE(m_server.port(), quint16(23026));
    }

    void recordsWhatThePadWrites_data()
    {
        QTest::addColumn<QList<QByteArray>>("segments");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QString>("padid");

        const QByteArray greeting("@padid@00ff@ver@ios-3.0\n");
        QTest::newRow("greeting") << QList<QByteArray>{greeting} << QList<int>{Kind::Greeting} << "00ff";
        QTest::newRow("greeting in pieces") << QList<QByteArray>{"@padid@00", "ff@ver@ios-3.0", "\n"}
                                            << QList<int>{Kind::Greeting} << "00ff";
        QTest::newRow("acknowledgements back to back, split in the middle")
            << QList<QByteArray>{"okok", "o", "k"} << QList<int>{Kind::Ack, Kind::Ack, Kind::Ack} << "";
        QTest::newRow("heartbeat between acknowledgements")
            << QList<QByteArray>{"ok@heartjump@cok\nok"} << QList<int>{Kind::Ack, Kind::Heartbeat, Kind::Ack} << "";
        QTest::newRow("anything else") << QList<QByteArray>{"hello\n", "oops\n"} << QList<int>{Kind::Other, Kind::Other}
                                       << "";
    }
    void recordsWhatThePadWrites()
    {
        QFETCH(QList<QByteArray>, segments);
        QFETCH(QList<int>, kinds);
        QFETCH(QString, padid);

        m_server.clearRecords();
        QTcpSocket client;
        client.connectToHost(kHost, PushServer::kPort);
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(waitFor([&] { return m_server.pads().size() == 1; }));
        const int id = m_server.lastPad();
        for (const QByteArray &segment : segments) {
            client.write(segment);
            QVERIFY(client.waitForBytesWritten(5000));
            QTest::qWait(30);
        }
        QVERIFY(waitFor([&] { return m_server.records().size() >= kinds.size(); }));
        QList<int> got;
        qint64 last = -1;
        for (const PushServer::Record &r : m_server.records()) {
            got.append(r.kind);
            QCOMPARE(r.pad, id);
            QVERIFY(r.atMs >= last);
            last = r.atMs;
        }
        QCOMPARE(got, kinds);
        QCOMPARE(m_server.pad(id)->padid, padid);
        client.abort();
        QVERIFY(waitFor([&] { return m_server.pads().isEmpty(); }));
    }

    void sendsDropsAndRefuses()
    {
        QTcpSocket client;
        client.connectToHost(kHost, PushServer::kPort);
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(waitFor([&] { return m_server.pads().size() == 1; }));
        const int id = m_server.lastPad();
        const QByteArray line = PushServer::messageLine(QJsonObject{{"messagetype", "html"}, {"url", "/a b"}});
        QCOMPARE(line, QByteArray("{\"messagetype\":\"html\",\"url\":\"/a b\"}\n"));
        QVERIFY(m_server.send(id, line));
        QVERIFY(client.waitForReadyRead(5000));
        QCOMPARE(client.readAll(), line);

        m_server.drop(id);
        QVERIFY(client.state() == QAbstractSocket::UnconnectedState || client.waitForDisconnected(5000));
        QVERIFY(m_server.pads().isEmpty());
        QVERIFY(!m_server.send(id, line));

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
        QVERIFY(waitFor([&] { return m_server.acceptedCount() == accepted + 1; }));
    }

private:
    PushServer m_server;
};

PADSIGN_TEST_MAIN(tst_PushServer)
#include "tst_PushServer.moc"
