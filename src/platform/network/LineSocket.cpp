/*
 * Every public LineSocket call is posted as a queued call to a Worker that lives on a thread of
 * its own, so requests run there one at a time in the order they were posted. The Worker owns the
 * QTcpSocket and a byte buffer that each queued read takes one line from, up to and including the
 * line feed. It holds writes made during an attempt until the connection is up, then matches the
 * system's bytesWritten counts to the tags of the writes in flight. m_state is the one value both
 * sides share: connectToHost sets it to Connecting on the caller's thread, and the worker sets
 * Connected or Disconnected.
 */
#include "platform/network/LineSocket.h"

#include <QNetworkProxy>
#include <QObject>
#include <QTcpSocket>
#include <QThread>

#include <deque>

namespace LineSocketDetail {

// The socket's side on its own thread: owns the QTcpSocket, the read buffer and the queues, and calls
// the delegate.
// Socket thread only (the LineSocket posts every request here).
class Worker final : public QObject
{
public:
    // The socket is a child of the worker, so moving the worker to the socket thread moves the
    // socket with it.
    Worker(LineSocket &owner, std::weak_ptr<LineSocketDelegate> delegate)
        : m_owner(owner), m_delegate(std::move(delegate)), m_socket(new QTcpSocket(this))
    {
        // The push connection goes straight to the server, whatever proxy the desktop names.
        m_socket->setProxy(QNetworkProxy::NoProxy);
        connect(m_socket, &QTcpSocket::connected, this, &Worker::onConnected);
        connect(m_socket, &QTcpSocket::readyRead, this, &Worker::onReadyRead);
        connect(m_socket, &QTcpSocket::bytesWritten, this, &Worker::onBytesWritten);
        // An error followed by a disconnect reaches finish twice; finish's m_active guard lets
        // only the first one report.
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { finish(m_socket->errorString()); });
        connect(m_socket, &QTcpSocket::disconnected, this,
                [this] { finish(QStringLiteral("The remote host closed the connection")); });
    }

    void startConnect(const QString &host, quint16 port)
    {
        // m_active is set before connecting, so reads and writes posted after connectToHost are
        // accepted while the attempt runs.
        m_active = true;
        m_connected = false;
        m_host = host;
        m_port = port;
        m_socket->connectToHost(host, port);
    }

    void queueRead(long tag)
    {
        // Like writes, reads only count for an attempt or a connection that exists.
        if (!m_active)
            return;
        // A read queued during an attempt waits here; serveReads serves nothing until m_connected
        // is set.
        m_reads.push_back(tag);
        serveReads();
    }

    void queueWrite(const QByteArray &data, long tag)
    {
        if (!m_active)
            return;
        if (!m_connected) {
            m_unsent.push_back({data, tag});
            return;
        }
        send({data, tag});
    }

    void requestDisconnect() { finish(QString()); }

    void shutdown()
    {
        finish(QString());
        delete m_socket;
        m_socket = nullptr;
    }

private:
    struct Write
    {
        QByteArray data;
        long tag = 0;
    };
    struct InFlight
    {
        qint64 remaining = 0;
        long tag = 0;
    };

    // The delegate is locked for each call, which keeps it alive during the callback; once it has
    // expired, every event is dropped without a report.
    template <typename F> void callDelegate(F &&call)
    {
        if (std::shared_ptr<LineSocketDelegate> delegate = m_delegate.lock())
            call(*delegate);
    }

    void onConnected()
    {
        if (!m_active)
            return;
        m_connected = true;
        // Turns off Nagle's algorithm so short lines go out without waiting to be merged.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Set before the callback so isConnected() is already true inside it.
        m_owner.m_state = LineSocket::State::Connected;
        callDelegate([this](LineSocketDelegate &d) { d.socketDidConnectToHost(m_owner, m_host, m_port); });
        // Writes queued during the attempt go out now, in their order.
        std::deque<Write> unsent;
        // Walks a local copy, since finish clears m_unsent; the check stops sending once the
        // connection has ended during the loop.
        unsent.swap(m_unsent);
        for (Write &write : unsent) {
            if (!m_connected)
                break;
            send(std::move(write));
        }
    }

    void send(Write write)
    {
        const qint64 size = write.data.size();
        // An empty write never causes a bytesWritten signal, so its completion is reported at
        // once.
        if (size == 0) {
            callDelegate([this, tag = write.tag](LineSocketDelegate &d) {
                d.socketDidWriteDataWithTag(m_owner, tag);
            });
            return;
        }
        m_inFlight.push_back({size, write.tag});
        m_socket->write(write.data);
    }

    void onBytesWritten(qint64 bytes)
    {
        // Counts are spread over the writes in order: with writes of 5 and 3 bytes,
        // bytesWritten(6) completes the first and leaves 2 for the second, and a later
        // bytesWritten(2) completes it.
        while (bytes > 0 && !m_inFlight.empty()) {
            InFlight &front = m_inFlight.front();
            const qint64 taken = std::min(bytes, front.remaining);
            front.remaining -= taken;
            bytes -= taken;
            if (front.remaining == 0) {
                const long tag = front.tag;
                m_inFlight.pop_front();
                callDelegate(
                    [this, tag](LineSocketDelegate &d) { d.socketDidWriteDataWithTag(m_owner, tag); });
                if (!m_connected)
                    return;
            }
        }
    }

    void onReadyRead()
    {
        if (!m_active)
            return;
        // Bytes are kept even when no read is queued; they wait in the buffer for the next read.
        m_buffer.append(m_socket->readAll());
        serveReads();
    }

    void serveReads()
    {
        while (m_connected && !m_reads.empty()) {
            // Only the bytes that arrived since the last look are searched, so a long line costs
            // its length once, not once per segment.
            const qsizetype end = m_buffer.indexOf('\n', m_scanned);
            if (end < 0) {
                m_scanned = m_buffer.size();
                return;
            }
            const QByteArray line = m_buffer.left(end + 1);
            m_buffer.remove(0, end + 1);
            // The bytes left after the line have not been searched yet, so the next search starts
            // at the front.
            m_scanned = 0;
            const long tag = m_reads.front();
            m_reads.pop_front();
            callDelegate(
                [this, &line, tag](LineSocketDelegate &d) { d.socketDidReadData(m_owner, line, tag); });
        }
    }

    // Ends the current attempt or connection once, dropping whatever was pending.
    void finish(const QString &error)
    {
        // Makes finish run once per attempt; a disconnect requested while idle reports nothing.
        if (!m_active)
            return;
        m_active = false;
        m_connected = false;
        m_reads.clear();
        m_unsent.clear();
        m_inFlight.clear();
        m_buffer.clear();
        m_scanned = 0;
        if (m_socket)
            m_socket->abort();
        // Disconnected is set before the callback so the delegate can start a new attempt from
        // inside it.
        m_owner.m_state = LineSocket::State::Disconnected;
        callDelegate([this, &error](LineSocketDelegate &d) { d.socketDidDisconnect(m_owner, error); });
    }

    LineSocket &m_owner;
    std::weak_ptr<LineSocketDelegate> m_delegate;
    QTcpSocket *m_socket = nullptr;

    bool m_active = false;
    bool m_connected = false;
    QString m_host;
    quint16 m_port = 0;

    QByteArray m_buffer;
    qsizetype m_scanned = 0;
    std::deque<long> m_reads;
    std::deque<Write> m_unsent;
    std::deque<InFlight> m_inFlight;
};

} // namespace LineSocketDetail

using LineSocketDetail::Worker;

LineSocket::LineSocket(std::weak_ptr<LineSocketDelegate> delegate)
    : m_thread(new QThread), m_worker(new Worker(*this, std::move(delegate)))
{
    m_thread->setObjectName(QStringLiteral("LineSocket"));
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

LineSocket::~LineSocket()
{
    // From the socket thread, the wait() below would be waiting for the thread it is running on.
    Q_ASSERT_X(QThread::currentThread() != m_thread, "LineSocket", "destroyed from inside its own callback");
    Worker *worker = m_worker;
    // The shutdown runs after every request posted before it, then ends the thread's loop.
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            worker->shutdown();
            delete worker;
            // The loop ends only after the worker is gone, which lets wait() return.
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
    delete m_thread;
}

bool LineSocket::connectToHost(const QString &host, quint16 port, QString *error)
{
    State expected = State::Disconnected;
    // Checks and sets Connecting in one atomic step, so two threads calling at once cannot both
    // start an attempt; on refusal expected holds the current state that picks the message.
    if (!m_state.compare_exchange_strong(expected, State::Connecting)) {
        if (error) {
            *error = expected == State::Connected ? QStringLiteral("Already connected")
                                                  : QStringLiteral("Already trying to connect");
        }
        return false;
    }
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, host, port] { worker->startConnect(host, port); }, Qt::QueuedConnection);
    return true;
}

void LineSocket::readDataToNewline(long tag)
{
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, tag] { worker->queueRead(tag); }, Qt::QueuedConnection);
}

void LineSocket::writeData(const QByteArray &data, long tag)
{
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, data, tag] { worker->queueWrite(data, tag); }, Qt::QueuedConnection);
}

void LineSocket::disconnect()
{
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->requestDisconnect(); }, Qt::QueuedConnection);
}

bool LineSocket::isConnected() const
{
    // Shows the worker's latest change, which can lag behind requests still in the queue.
    return m_state == State::Connected;
}

bool LineSocket::isDisconnected() const
{
    return m_state == State::Disconnected;
}

QThread *LineSocket::callbackThread() const
{
    return m_thread;
}
