/*
 * Answers every HTTP request through one fallback handler: the request is parsed into a Request,
 * recorded, announced by requestReceived, then answered by the first script whose path matches,
 * else by a "*" script, else by the built-in DealershipReplies. The chosen Reply is wrapped in a
 * send closure that runs later from the event loop, after its delay, or waits in m_held until
 * releaseHeld(). Reply's static makers build the fields, and delayed() and held() return adjusted
 * copies. Until listen() succeeds, address() and port() give a null address and 0.
 */
#include "devserver/HttpStandIn.h"

#include "devserver/DealershipReplies.h"
#include "devserver/HttpRequestParser.h"

#include <QHttpServer>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace {

// "/a.json" matches "/a.json" and "/a.json;jsessionid=x"; "/a.json;jsessionid=" matches the latter too.
bool pathMatches(const QString &pattern, const QString &path)
{
    // Example: the path "/a.json;jsessionid=x" sections to "/a.json", so the pattern "/a.json"
    // matches it.
    if (pattern == path || pattern == path.section(QLatin1Char(';'), 0, 0))
        return true;
    // Only a pattern holding ';' matches by prefix, so "/a.json" never matches "/a.jsonx".
    return pattern.contains(QLatin1Char(';')) && path.startsWith(pattern);
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Linear scan: with duplicate headers only the first one's value is returned.
QByteArray HttpStandIn::Request::header(const QByteArray &name) const
{
    for (const Header &header : headers) {
        if (sameName(header.first, name))
            return header.second;
    }
    return {};
}

bool HttpStandIn::Request::hasHeader(const QByteArray &name) const
{
    for (const Header &header : headers) {
        if (sameName(header.first, name))
            return true;
    }
    return false;
}

// Unlike header names, field names are compared case-sensitively.
QString HttpStandIn::Request::field(const QString &name) const
{
    for (const auto &field : fields) {
        if (field.first == name)
            return field.second;
    }
    return {};
}

bool HttpStandIn::Request::hasField(const QString &name) const
{
    for (const auto &field : fields) {
        if (field.first == name)
            return true;
    }
    return false;
}

QList<QPair<QString, QString>> HttpStandIn::Request::queryItems() const
{
    // The query is kept as raw bytes; decoding happens only here, on each call.
    return QUrlQuery(QString::fromUtf8(query)).queryItems(QUrl::FullyDecoded);
}

HttpStandIn::Reply HttpStandIn::Reply::json(const QJsonValue &value, int status)
{
    QByteArray body;
    if (value.isObject())
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else // a bare scalar: wrap and unwrap so the writer escapes it
        body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return raw(body, "application/json;charset=UTF-8", status);
}

HttpStandIn::Reply HttpStandIn::Reply::raw(const QByteArray &body, const QByteArray &contentType, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    // With an empty type no Content-Type is added here, and handle() then sends the JSON default.
    if (!contentType.isEmpty())
        reply.headers.append({"Content-Type", contentType});
    return reply;
}

HttpStandIn::Reply HttpStandIn::Reply::envelope(int code, const QString &msg, const QJsonObject &extra)
{
    QJsonObject object = extra;
    // code and msg go in after the extra members, so an extra member of either name is
    // overwritten.
    object.insert(QStringLiteral("code"), code);
    object.insert(QStringLiteral("msg"), msg);
    return json(object);
}

HttpStandIn::Reply HttpStandIn::Reply::dropped()
{
    Reply reply;
    reply.drop = true;
    return reply;
}

HttpStandIn::Reply HttpStandIn::Reply::delayed(int ms) const
{
    // Returns a changed copy, so calls chain: Reply::json(v).delayed(500).held().
    Reply copy = *this;
    copy.delayMs = ms;
    return copy;
}

HttpStandIn::Reply HttpStandIn::Reply::held() const
{
    Reply copy = *this;
    copy.hold = true;
    return copy;
}

HttpStandIn::HttpStandIn(QObject *parent)
    : QObject(parent), m_http(std::make_unique<QHttpServer>()),
      m_replies(std::make_unique<DealershipReplies>(this))
{
    // No fixed routes: scripts are matched at run time, so every request takes the fallback handler.
    m_http->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        handle(request, std::move(responder));
    });
}

HttpStandIn::~HttpStandIn()
{
    close();
}

bool HttpStandIn::listen(const QHostAddress &address, quint16 port)
{
    // close() only stops listening and aborts connections; the old server object is deleted here.
    // m_server is a QPointer, so it is null afterwards and stays null if the new listen fails.
    close();
    delete m_server;
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(address, port)) {
        m_error = server->errorString();
        return false;
    }
    m_server = server.release();
    m_http->bind(m_server); // takes it as a child
    return true;
}

void HttpStandIn::close()
{
    if (!m_server)
        return;
    m_server->close();
    // The accepted connections are the listening server's children.
    const auto sockets = m_server->findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets)
        socket->abort();
}

bool HttpStandIn::isListening() const
{
    return m_server && m_server->isListening();
}

QHostAddress HttpStandIn::address() const
{
    return m_server ? m_server->serverAddress() : QHostAddress();
}

quint16 HttpStandIn::port() const
{
    return m_server ? m_server->serverPort() : quint16(0);
}

QString HttpStandIn::serverAddress() const
{
    const QString host = address().toString();
    return port() == 80 ? host : host + QLatin1Char(':') + QString::number(port());
}

QString HttpStandIn::baseUrl() const
{
    return QStringLiteral("http://") + serverAddress();
}

QString HttpStandIn::errorString() const
{
    return m_error;
}

void HttpStandIn::script(const QString &path, const Reply &reply)
{
    // Each call of the handler returns a fresh copy of the captured reply.
    script(path, [reply](const Request &) { return reply; });
}

void HttpStandIn::script(const QString &path, Handler handler)
{
    // Removing first keeps one entry per exact path string; the new entry goes to the end, and
    // replyFor tries entries in list order, so among overlapping patterns the older one wins.
    unscript(path);
    m_scripts.append({path, std::move(handler)});
}

void HttpStandIn::unscript(const QString &path)
{
    m_scripts.removeIf([&path](const QPair<QString, Handler> &entry) { return entry.first == path; });
}

void HttpStandIn::clearScripts()
{
    m_scripts.clear();
}

DealershipReplies &HttpStandIn::replies()
{
    return *m_replies;
}

QList<HttpStandIn::Request> HttpStandIn::requests() const
{
    return m_requests;
}

QList<HttpStandIn::Request> HttpStandIn::requests(const QString &path) const
{
    QList<Request> matching;
    for (const Request &request : m_requests) {
        // Uses the same matching as scripts, so requests("/a.json") also returns
        // "/a.json;jsessionid=x".
        if (pathMatches(path, request.path))
            matching.append(request);
    }
    return matching;
}

int HttpStandIn::requestCount() const
{
    return int(m_requests.size());
}

void HttpStandIn::clearRequests()
{
    m_requests.clear();
}

void HttpStandIn::handle(const QHttpServerRequest &serverRequest, QHttpServerResponder &&responder)
{
    const Request request = HttpRequestParser::parse(serverRequest);
    // Recording and emitting come before replyFor, so a directly connected slot can script a reply
    // that applies to this very request.
    m_requests.append(request);
    Q_EMIT requestReceived(request);
    const Reply reply = replyFor(request);

    // The reply leaves from the event loop, after Qt has finished with this request, and only while
    // its connection is still open: a client may hang up during a delay.
    QPointer<QTcpSocket> socket = responder.socket();
    // The responder is move-only; the shared pointer lets the copyable closure stored in
    // std::function hold it.
    auto pending = std::make_shared<QHttpServerResponder>(std::move(responder));
    auto send = [socket, pending, reply] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (reply.drop) {
            socket->abort();
            return;
        }
        pending->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        bool hasType = false;
        for (const Header &header : reply.headers) {
            // A scripted Content-Length is ignored; the real body size is always written below.
            if (sameName(header.first, "content-length"))
                continue;
            hasType = hasType || sameName(header.first, "content-type");
            pending->writeHeader(header.first, header.second);
        }
        if (!hasType)
            pending->writeHeader("Content-Type", "application/json;charset=UTF-8");
        pending->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        pending->writeBody(reply.body);
    };
    if (reply.hold)
        m_held.append(std::move(send));
    else
        QTimer::singleShot(std::max(reply.delayMs, 0), socket, std::move(send));
}

int HttpStandIn::heldCount() const
{
    return int(m_held.size());
}

void HttpStandIn::releaseHeld()
{
    // m_held is emptied before any send runs; a send whose connection has closed does nothing, and
    // its reply is gone.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto &send : held)
        send();
}

HttpStandIn::Reply HttpStandIn::replyFor(const Request &request)
{
    // Handlers run synchronously here, inside the request's handling.
    for (const auto &entry : std::as_const(m_scripts)) {
        if (pathMatches(entry.first, request.path))
            return entry.second(request);
    }
    for (const auto &entry : std::as_const(m_scripts)) {
        // A "*" script is tried only after every other script has failed to match.
        if (entry.first == QLatin1String("*"))
            return entry.second(request);
    }
    return m_replies->reply(request);
}
