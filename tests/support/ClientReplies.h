#pragma once

// The end of the application's own HTTP requests, as an event a test can wait for: "the reply has been
// handled" instead of "long enough has passed for it to be handled".

#include <QObject>
#include <QString>

namespace TestSupport {

// Counts the replies of the shared network model's client that end while it lives, however each ends:
// answered, failed, timed out or cancelled. By the time the count has grown, the application's own
// handling of that reply has run.
// Main thread.
class ClientReplies final
{
public:
    // Only replies to requests for the path count (";jsessionid=..." after it included); an empty path
    // counts every reply.
    explicit ClientReplies(const QString &path = QString());
    ClientReplies(const ClientReplies &) = delete;
    ClientReplies &operator=(const ClientReplies &) = delete;

    [[nodiscard]] int ended() const { return m_ended; }

private:
    QObject m_context;
    int m_ended = 0;
};

} // namespace TestSupport
