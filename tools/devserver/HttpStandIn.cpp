#include "devserver/HttpStandIn.h"

#include "devserver/DealershipReplies.h"
#include "devserver/HttpRequestParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// "/a.json" matches "/a.json" and "/a.json;jsessionid=x"; "/a.json;jsessionid=" matches the latter too.
bool pathMatches(const QString &pattern, const QString &path)
{
    if (pattern == path || pattern == path.section(QLatin1Char(';'), 0, 0))
        return true;
    return pattern.contains(QLatin1Char(';')) && path.startsWith(pattern);
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// One client connection: its parser, and the requests waiting while an earlier reply is delayed
// (HTTP/1.1 answers in order).
struct HttpStandIn::Connection
{
    QPointer<QTcpSocket> socket;
    HttpRequestParser parser;
    bool busy = false;
    bool closing = false;
};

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
    if (!contentType.isEmpty())
        reply.headers.append({"Content-Type", contentType});
    return reply;
}

HttpStandIn::Reply HttpStandIn::Reply::envelope(int code, const QString &msg, const QJsonObject &extra)
{
    QJsonObject object = extra;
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
    Reply copy = *this;
    copy.delayMs = ms;
    return copy;
}

HttpStandIn::HttpStandIn(QObject *parent)
    : QObject(parent), m_replies(std::make_unique<DealershipReplies>(this))
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpStandIn::accept);
}

HttpStandIn::~HttpStandIn()
{
    close();
}

bool HttpStandIn::listen(const QHostAddress &address, quint16 port)
{
    if (!m_server.listen(address, port)) {
        m_error = m_server.errorString();
        return false;
    }
    return true;
}

void HttpStandIn::close()
{
    m_server.close();
    const auto connections = m_connections;
    for (const auto &connection : connections) {
        if (connection->socket)
            connection->socket->abort();
    }
    m_connections.clear();
}

bool HttpStandIn::isListening() const
{
    return m_server.isListening();
}

QHostAddress HttpStandIn::address() const
{
    return m_server.serverAddress();
}

quint16 HttpStandIn::port() const
{
    return m_server.serverPort();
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
    script(path, [reply](const Request &) { return reply; });
}

void HttpStandIn::script(const QString &path, Handler handler)
{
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

void HttpStandIn::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        m_connections.insert(socket, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const auto found = m_connections.constFind(socket);
            if (found != m_connections.constEnd())
                readFrom(found->get());
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropConnection(socket); });
    }
}

void HttpStandIn::dropConnection(QTcpSocket *socket)
{
    m_connections.remove(socket);
    socket->deleteLater();
}

void HttpStandIn::readFrom(Connection *connection)
{
    if (!connection->socket)
        return;
    connection->parser.feed(connection->socket->readAll());
    while (!connection->busy && !connection->closing) {
        bool bad = false;
        std::optional<Request> request = connection->parser.next(&bad);
        if (bad) {
            send(connection, Reply::raw("bad request", "text/plain", 400), true);
            return;
        }
        if (!request)
            return;
        m_requests.append(*request);
        Q_EMIT requestReceived(*request);
        answer(connection, *request);
    }
}

void HttpStandIn::answer(Connection *connection, const Request &request)
{
    const Reply reply = replyFor(request);
    const bool close = sameName(request.header("connection"), "close");
    if (reply.delayMs <= 0) {
        send(connection, reply, close);
        return;
    }
    connection->busy = true;
    QTcpSocket *socket = connection->socket;
    QTimer::singleShot(reply.delayMs, socket, [this, socket, reply, close] {
        const auto found = m_connections.constFind(socket);
        if (found == m_connections.constEnd())
            return;
        Connection *current = found->get();
        current->busy = false;
        send(current, reply, close);
        // Requests that arrived meanwhile.
        readFrom(current);
    });
}

void HttpStandIn::send(Connection *connection, const Reply &reply, bool close)
{
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    if (reply.drop) {
        connection->closing = true;
        socket->abort();
        return;
    }
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bool hasType = false;
    for (const Header &header : reply.headers) {
        if (sameName(header.first, "content-length"))
            continue;
        hasType = hasType || sameName(header.first, "content-type");
        head += header.first + ": " + header.second + "\r\n";
    }
    if (!hasType)
        head += "Content-Type: application/json;charset=UTF-8\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    head += "\r\n";
    socket->write(head + reply.body);
    if (close) {
        connection->closing = true;
        socket->disconnectFromHost();
    }
}

HttpStandIn::Reply HttpStandIn::replyFor(const Request &request)
{
    for (const auto &entry : std::as_const(m_scripts)) {
        if (pathMatches(entry.first, request.path))
            return entry.second(request);
    }
    for (const auto &entry : std::as_const(m_scripts)) {
        if (entry.first == QLatin1String("*"))
            return entry.second(request);
    }
    return m_replies->reply(request);
}
