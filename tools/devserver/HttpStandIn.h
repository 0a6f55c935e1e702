#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>

class DealershipReplies;
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

// The dealership server's HTTP side on a loopback address: Qt HTTP Server parses the requests and
// keeps the connections; every request is recorded, every path answered with a plausible reply
// unless a test scripted another. Lives on the thread that made it; its sockets and timers run there.
class HttpStandIn final : public QObject
{
    Q_OBJECT
public:
    using Header = QPair<QByteArray, QByteArray>;

    // One part of a multipart body.
    struct Part
    {
        QList<Header> headers;
        QString name;
        QString fileName;
        QByteArray contentType;
        QByteArray data;
    };

    // A request as it arrived.
    struct Request
    {
        QByteArray method;
        QByteArray target; // the request target exactly as sent, e.g. "/4s/a.json;jsessionid=x?b=1"
        QString path;      // the target before "?", percent-decoded; keeps ";jsessionid=..."
        QByteArray query;  // the raw text after "?", empty when there is none
        QList<Header> headers;
        QByteArray body;
        QList<QPair<QString, QString>> fields; // form fields of a form-encoded or multipart body
        QList<Part> parts;

        // The first header of that name (case-insensitive), or a null array.
        [[nodiscard]] QByteArray header(const QByteArray &name) const;
        [[nodiscard]] bool hasHeader(const QByteArray &name) const;
        // The first form field of that name, or a null string.
        [[nodiscard]] QString field(const QString &name) const;
        [[nodiscard]] bool hasField(const QString &name) const;
        // Query items of the target, percent-decoded.
        [[nodiscard]] QList<QPair<QString, QString>> queryItems() const;
    };

    // What to send back.
    struct Reply
    {
        int status = 200;
        QList<Header> headers; // Content-Type defaults to "application/json;charset=UTF-8"
        QByteArray body;
        int delayMs = 0;   // the reply leaves this long after the request arrived
        bool drop = false; // close the connection instead of answering
        bool hold = false; // kept back, whatever its delay, until releaseHeld()

        [[nodiscard]] static Reply json(const QJsonValue &value, int status = 200);
        [[nodiscard]] static Reply raw(const QByteArray &body, const QByteArray &contentType,
                                       int status = 200);
        // The server's envelope: {"code": code, "msg": msg} plus the extra members.
        [[nodiscard]] static Reply envelope(int code, const QString &msg, const QJsonObject &extra = {});
        [[nodiscard]] static Reply dropped();
        [[nodiscard]] Reply delayed(int ms) const;
        // A test decides when this reply leaves: the order of replies then depends on no timing.
        [[nodiscard]] Reply held() const;
    };

    using Handler = std::function<Reply(const Request &)>;

    // Main thread (the thread that owns the server).
    explicit HttpStandIn(QObject *parent = nullptr);
    ~HttpStandIn() override;

    // Binds address:port (0 picks a free port).
    [[nodiscard]] bool listen(const QHostAddress &address, quint16 port = 0);
    void close();
    [[nodiscard]] bool isListening() const;
    [[nodiscard]] QHostAddress address() const;
    [[nodiscard]] quint16 port() const;
    // "127.0.0.5:40123", or only the host when the port is 80: what a user types as server address.
    [[nodiscard]] QString serverAddress() const;
    // "http://" + serverAddress().
    [[nodiscard]] QString baseUrl() const;
    [[nodiscard]] QString errorString() const;

    // Every later request whose path is `path` gets this reply instead of the built-in one. "/a.json"
    // also matches "/a.json;jsessionid=x", and so does "/a.json;jsessionid=" (a prefix ending in the
    // parameter). The path "*" matches every request that no other script matches. A new script for
    // the same path replaces the old one.
    void script(const QString &path, const Reply &reply);
    void script(const QString &path, Handler handler);
    void unscript(const QString &path);
    void clearScripts();

    // The built-in replies: accounts, work orders, documents, the version file.
    [[nodiscard]] DealershipReplies &replies();

    // Replies kept back by Reply::held() and not released yet.
    [[nodiscard]] int heldCount() const;
    // Sends every reply kept back so far, in the order their requests arrived.
    void releaseHeld();

    // Requests in the order they arrived.
    [[nodiscard]] QList<Request> requests() const;
    [[nodiscard]] QList<Request> requests(const QString &path) const;
    [[nodiscard]] int requestCount() const;
    void clearRequests();

Q_SIGNALS:
    void requestReceived(const HttpStandIn::Request &request);

private:
    void handle(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    [[nodiscard]] Reply replyFor(const Request &request);

    std::unique_ptr<QHttpServer> m_http;
    QPointer<QTcpServer> m_server; // owned by m_http once bound; null before listen()
    QString m_error;
    QList<QPair<QString, Handler>> m_scripts;
    QList<Request> m_requests;
    QList<std::function<void()>> m_held; // each sends one kept-back reply
    std::unique_ptr<DealershipReplies> m_replies;
};
