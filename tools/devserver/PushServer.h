#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

class QTcpServer;
class QTcpSocket;

// The push side of the dealership server stand-in: pads connect to port 23026 of its address. It
// records what each pad writes (greeting, heartbeats, acknowledgements) with the arrival time, sends
// scripted bytes to a pad, drops connections and can refuse new ones.
// Main thread (the thread that made it).
class PushServer final : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kPort = 23026;

    struct Record
    {
        enum Kind
        {
            Greeting,
            Heartbeat,
            Ack,
            Other
        };
        int pad = 0;
        Kind kind = Other;
        // As received: the line with its line feed, or the two bytes "ok".
        QByteArray bytes;
        // Arrival on the server's clock (milliseconds since the server was made).
        qint64 atMs = 0;
    };

    struct Pad
    {
        int id = 0;
        QHostAddress peer;
        qint64 connectedAtMs = 0;
        // From the latest greeting; empty until one arrives.
        QString padid;
        QString version;
    };

    explicit PushServer(QObject *parent = nullptr);
    ~PushServer() override;

    // Listens on the address; false (see errorString) when the port cannot be bound.
    [[nodiscard]] bool listen(const QHostAddress &address, quint16 port = kPort);
    void close();
    [[nodiscard]] bool isListening() const;
    [[nodiscard]] QHostAddress address() const { return m_address; }
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QString errorString() const { return m_error; }

    // While refusing, the port is closed: connection attempts fail at once. Pads already connected
    // stay connected.
    bool setRefusing(bool refusing);
    [[nodiscard]] bool isRefusing() const { return m_refusing; }

    // The pads connected now, in the order they connected.
    [[nodiscard]] QList<Pad> pads() const;
    [[nodiscard]] std::optional<Pad> pad(int id) const;
    // The latest connected pad's id, or 0.
    [[nodiscard]] int lastPad() const;
    // Connections accepted since the server was made.
    [[nodiscard]] int acceptedCount() const { return m_accepted; }

    [[nodiscard]] QList<Record> records() const { return m_records; }
    [[nodiscard]] QList<Record> records(Record::Kind kind, int pad = 0) const;
    [[nodiscard]] int count(Record::Kind kind, int pad = 0) const;
    void clearRecords();
    [[nodiscard]] qint64 elapsedMs() const { return m_clock.elapsed(); }

    // Sends the bytes exactly as given; false when the pad is not connected.
    bool send(int pad, const QByteArray &bytes);
    // Sends to every connected pad; returns how many got it.
    int sendToAll(const QByteArray &bytes);
    // A message as the server pushes it: compact JSON and a line feed.
    [[nodiscard]] static QByteArray messageLine(const QJsonObject &message);

    // Closes the pad's connection from the server's side.
    void drop(int pad);
    void dropAll();

Q_SIGNALS:
    void padConnected(int pad);
    void padDisconnected(int pad);
    void recorded(const PushServer::Record &record);

private:
    struct Connection
    {
        QTcpSocket *socket = nullptr;
        Pad pad;
        QByteArray buffer;
    };

    void accept();
    void receive(int id);
    void record(Connection &connection, Record::Kind kind, const QByteArray &bytes);

    QTcpServer *m_server = nullptr;
    QHostAddress m_address;
    quint16 m_port = kPort;
    QString m_error;
    bool m_refusing = false;
    QElapsedTimer m_clock;
    int m_nextId = 1;
    int m_accepted = 0;
    QMap<int, Connection> m_connections;
    QList<Record> m_records;
    // Counts by pad and kind (pad 0: all pads), so that waiting on a count stays cheap in a flood.
    QHash<int, std::array<int, 4>> m_counts;
};
