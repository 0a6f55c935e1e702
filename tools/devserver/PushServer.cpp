/*
 * Accepts TCP connections on the push side, gives each the next id, and keeps them in
 * m_connections keyed by that id. Incoming bytes are buffered per connection and split into
 * acknowledgements, heartbeats, greetings that set the pad's identifier and version, and other
 * lines; each becomes a Record that is appended to m_records and counted both for its pad and in a
 * total under key 0. send() writes raw bytes to one pad, and messageLine() frames a JSON object as
 * one line. Connections end through drop(), which runs on disconnect, close() and destruction.
 */
#include "devserver/PushServer.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

const QByteArray kAck = QByteArrayLiteral("ok");
const QByteArray kGreetingPrefix = QByteArrayLiteral("@padid@");
const QByteArray kVersionMark = QByteArrayLiteral("@ver@");
const QByteArray kHeartbeat = QByteArrayLiteral("@heartjump@cok\n");

} // namespace

PushServer::PushServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    // Record and connection times are milliseconds since construction.
    m_clock.start();
    connect(m_server, &QTcpServer::newConnection, this, &PushServer::accept);
}

PushServer::~PushServer()
{
    dropAll();
}

bool PushServer::listen(const QHostAddress &address, quint16 port)
{
    // The address and port are kept so that setRefusing(false) can listen again.
    m_address = address;
    m_port = port;
    m_refusing = false;
    // Restarting only closes the listening socket; connected pads stay.
    if (m_server->isListening())
        m_server->close();
    if (!m_server->listen(address, port)) {
        m_error = m_server->errorString();
        return false;
    }
    m_error.clear();
    return true;
}

void PushServer::close()
{
    m_server->close();
    dropAll();
}

bool PushServer::isListening() const
{
    return m_server->isListening();
}

// Refusing stops new connections but keeps the connected pads, unlike close(). Listening again
// reuses the remembered port, so a remembered 0 picks a new free port.
bool PushServer::setRefusing(bool refusing)
{
    m_refusing = refusing;
    if (refusing) {
        m_server->close();
        return true;
    }
    if (m_server->isListening())
        return true;
    if (!m_server->listen(m_address, m_port)) {
        m_error = m_server->errorString();
        return false;
    }
    return true;
}

QList<PushServer::Pad> PushServer::pads() const
{
    QList<Pad> result;
    for (const Connection &connection : m_connections)
        result.append(connection.pad);
    return result;
}

std::optional<PushServer::Pad> PushServer::pad(int id) const
{
    const auto it = m_connections.constFind(id);
    if (it == m_connections.constEnd())
        return std::nullopt;
    return it->pad;
}

int PushServer::lastPad() const
{
    // Ids only rise, so this is the most recently accepted pad still connected, or 0 when none is.
    return m_connections.isEmpty() ? 0 : m_connections.lastKey();
}

QList<PushServer::Record> PushServer::records(Record::Kind kind, int pad) const
{
    QList<Record> result;
    for (const Record &r : m_records) {
        // A pad of 0 selects the records of every pad.
        if (r.kind == kind && (pad == 0 || r.pad == pad))
            result.append(r);
    }
    return result;
}

int PushServer::count(Record::Kind kind, int pad) const
{
    const auto it = m_counts.constFind(pad);
    // Pad 0 gives the totals, because record() also counts every record under key 0.
    return it == m_counts.constEnd() ? 0 : (*it)[kind];
}

void PushServer::clearRecords()
{
    m_records.clear();
    m_counts.clear();
}

bool PushServer::send(int pad, const QByteArray &bytes)
{
    const auto it = m_connections.find(pad);
    if (it == m_connections.end())
        return false;
    // true means only that the pad was connected and the bytes were handed to its socket.
    it->socket->write(bytes);
    it->socket->flush();
    return true;
}

int PushServer::sendToAll(const QByteArray &bytes)
{
    int sent = 0;
    for (const int id : m_connections.keys())
        sent += send(id, bytes) ? 1 : 0;
    return sent;
}

QByteArray PushServer::messageLine(const QJsonObject &message)
{
    // Compact JSON has no newlines of its own, so the message is exactly one line.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

void PushServer::drop(int pad)
{
    const auto it = m_connections.find(pad);
    if (it == m_connections.end())
        return;
    QTcpSocket *socket = it->socket;
    // Erasing first makes a second drop() of the same id return early, so padDisconnected is
    // emitted once per pad.
    m_connections.erase(it);
    // Disconnecting from this keeps the disconnected signal raised by abort() from reentering
    // drop(); deleteLater lets this run from inside the socket's own signal.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    Q_EMIT padDisconnected(pad);
}

void PushServer::dropAll()
{
    // keys() is a copy, which is needed because drop() erases from the map.
    for (const int id : m_connections.keys())
        drop(id);
}

void PushServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        const int id = m_nextId++;
        ++m_accepted;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Connection connection;
        connection.socket = socket;
        connection.pad.id = id;
        connection.pad.peer = socket->peerAddress();
        connection.pad.connectedAtMs = m_clock.elapsed();
        m_connections.insert(id, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { receive(id); });
        // The lambdas capture the id, not an iterator, so they stay valid as the map changes;
        // receive() and drop() look the id up again.
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { drop(id); });
        Q_EMIT padConnected(id);
        // Bytes may have come with the connection.
        receive(id);
    }
}

void PushServer::receive(int id)
{
    // The pad may have been dropped before its queued read ran.
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    Connection &connection = *it;
    connection.buffer.append(connection.socket->readAll());
    QByteArray &buffer = connection.buffer;
    // The device writes lines ("@...\n") and bare two-byte acknowledgements, back to back.
    for (;;) {
        if (buffer.isEmpty())
            return;
        // A leading 'o' is taken as a possible ack; with one byte so far it waits, and an 'o'
        // followed by anything but 'k' is parsed as a line. Example: "ok@heartjump@cok\n" gives an
        // Ack and then a Heartbeat.
        if (buffer.startsWith('o')) {
            if (buffer.size() < kAck.size())
                return;
            if (buffer.startsWith(kAck)) {
                buffer.remove(0, kAck.size());
                record(connection, Record::Ack, kAck);
                continue;
            }
        }
        const qsizetype end = buffer.indexOf('\n');
        // An incomplete line stays buffered until more bytes arrive.
        if (end < 0)
            return;
        const QByteArray line = buffer.left(end + 1);
        buffer.remove(0, end + 1);
        // The comparison includes the newline, so a heartbeat with extra bytes counts as Other.
        if (line == kHeartbeat) {
            record(connection, Record::Heartbeat, line);
        } else if (line.startsWith(kGreetingPrefix) && line.contains(kVersionMark)) {
            const QByteArray body =
                line.mid(kGreetingPrefix.size(), line.size() - kGreetingPrefix.size() - 1);
            // The last mark splits the body, so an identifier that contains the mark keeps it.
            const qsizetype mark = body.lastIndexOf(kVersionMark);
            connection.pad.padid = QString::fromUtf8(body.left(mark));
            connection.pad.version = QString::fromUtf8(body.mid(mark + kVersionMark.size()));
            record(connection, Record::Greeting, line);
        } else {
            record(connection, Record::Other, line);
        }
    }
}

void PushServer::record(Connection &connection, Record::Kind kind, const QByteArray &bytes)
{
    Record r{connection.pad.id, kind, bytes, m_clock.elapsed()};
    m_records.append(r);
    // Each record is counted twice, under its pad and under the total key 0.
    for (const int key : {0, r.pad}) {
        auto it = m_counts.find(key);
        if (it == m_counts.end())
            it = m_counts.insert(key, {0, 0, 0, 0});
        ++(*it)[kind];
    }
    Q_EMIT recorded(r);
}
