#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

class LineSocket;
class QThread;

namespace LineSocketDetail {
class Worker;
}

// What a LineSocket reports. Every callback runs on the socket's own thread, one at a time, in the
// order of the events; the socket passed in stays valid for the whole callback.
class LineSocketDelegate
{
public:
    // The connection attempt succeeded.
    virtual void socketDidConnectToHost(LineSocket &sock, const QString &host, quint16 port) = 0;
    // A queued read completed: the bytes up to and including the next line feed.
    virtual void socketDidReadData(LineSocket &sock, const QByteArray &data, long tag) = 0;
    // Every byte of the write with this tag has been handed to the system.
    virtual void socketDidWriteDataWithTag(LineSocket &sock, long tag) = 0;
    // The connection, or the attempt to make one, has ended, whatever the cause (also a requested
    // disconnect). error is empty for a requested disconnect. Reported once for each attempt.
    virtual void socketDidDisconnect(LineSocket &sock, const QString &error) = 0;

protected:
    ~LineSocketDelegate() = default;
};

// A TCP client socket that reads line by line and tags its writes. A QTcpSocket living on a thread of
// its own does the work; the delegate is held weakly and is called on that thread.
//
// Connecting has no time-out: an attempt ends only when it succeeds or the system gives up. Reads wait
// for as long as it takes and have no length limit. Reads and writes queued while an attempt is under
// way are served once it succeeds; everything pending is dropped when the connection ends.
//
// Thread-safe: every operation may be called from any thread, also from inside a callback. Do not
// destroy the socket from inside one of its own callbacks.
class LineSocket final
{
public:
    explicit LineSocket(std::weak_ptr<LineSocketDelegate> delegate);
    // Ends the connection (reporting it as a requested disconnect) and stops the thread.
    ~LineSocket();
    LineSocket(const LineSocket &) = delete;
    LineSocket &operator=(const LineSocket &) = delete;

    // Starts an attempt. Refused (false, with a reason in *error) while an attempt is under way or the
    // socket is connected.
    [[nodiscard]] bool connectToHost(const QString &host, quint16 port, QString *error = nullptr);
    // Queues a read of the bytes up to and including the next line feed.
    void readDataToNewline(long tag);
    // Queues a write; its completion is reported with the tag.
    void writeData(const QByteArray &data, long tag);
    // Ends the connection or the attempt; the delegate hears of it like of any other end.
    void disconnect();

    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] bool isDisconnected() const;

    // The thread the callbacks run on.
    [[nodiscard]] QThread *callbackThread() const;

private:
    friend class LineSocketDetail::Worker;
    enum class State
    {
        Disconnected,
        Connecting,
        Connected
    };

    std::atomic<State> m_state{State::Disconnected};
    QThread *m_thread = nullptr;
    LineSocketDetail::Worker *m_worker = nullptr;
};
