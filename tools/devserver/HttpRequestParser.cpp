#include "devserver/HttpRequestParser.h"

#include <QUrl>

namespace {

constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

QString percentDecoded(QByteArray text, bool plusIsSpace)
{
    if (plusIsSpace)
        text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

} // namespace

void HttpRequestParser::feed(const QByteArray &bytes)
{
    m_buffer.append(bytes);
}

std::optional<HttpStandIn::Request> HttpRequestParser::next(bool *bad)
{
    *bad = false;
    // Stray line ends between requests are allowed.
    while (m_buffer.startsWith("\r\n"))
        m_buffer.remove(0, 2);
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        *bad = m_buffer.size() > kMaxHeaderBytes;
        return std::nullopt;
    }

    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        *bad = true;
        return std::nullopt;
    }

    HttpStandIn::Request request;
    request.method = requestLine.at(0);
    request.target = requestLine.at(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            *bad = true;
            return std::nullopt;
        }
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    const qsizetype bodyStart = headEnd + 4;
    qsizetype end = bodyStart;
    if (request.header("transfer-encoding").toLower().contains("chunked")) {
        const std::optional<QByteArray> body = takeChunkedBody(bodyStart, &end, bad);
        if (!body)
            return std::nullopt;
        request.body = *body;
    } else {
        bool ok = true;
        const QByteArray lengthText = request.header("content-length");
        const qsizetype length = lengthText.isNull() ? 0 : lengthText.toLongLong(&ok);
        if (!ok || length < 0) {
            *bad = true;
            return std::nullopt;
        }
        if (m_buffer.size() < bodyStart + length)
            return std::nullopt;
        request.body = m_buffer.mid(bodyStart, length);
        end = bodyStart + length;
    }
    m_buffer.remove(0, end);

    const qsizetype question = request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
    request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
    request.path = percentDecoded(rawPath, false);

    const QByteArray contentType = request.header("content-type").toLower();
    if (contentType.startsWith("application/x-www-form-urlencoded")) {
        request.fields = decodeForm(request.body);
    } else if (contentType.startsWith("multipart/")) {
        request.parts = decodeMultipart(request.body, parameter(request.header("content-type"), "boundary"));
        for (const HttpStandIn::Part &part : std::as_const(request.parts)) {
            if (part.fileName.isNull())
                request.fields.append({part.name, QString::fromUtf8(part.data)});
        }
    }
    return request;
}

std::optional<QByteArray> HttpRequestParser::takeChunkedBody(qsizetype from, qsizetype *end, bool *bad) const
{
    QByteArray body;
    qsizetype at = from;
    for (;;) {
        const qsizetype lineEnd = m_buffer.indexOf("\r\n", at);
        if (lineEnd < 0)
            return std::nullopt;
        QByteArray sizeText = m_buffer.mid(at, lineEnd - at);
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText.truncate(semicolon);
        bool ok = false;
        const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            *bad = true;
            return std::nullopt;
        }
        at = lineEnd + 2;
        if (size == 0) {
            // Trailers are not used by any client of ours; skip to the blank line.
            const qsizetype trailerEnd = m_buffer.indexOf("\r\n", at);
            if (trailerEnd < 0)
                return std::nullopt;
            if (trailerEnd != at) {
                const qsizetype blank = m_buffer.indexOf("\r\n\r\n", at);
                if (blank < 0)
                    return std::nullopt;
                *end = blank + 4;
            } else {
                *end = at + 2;
            }
            return body;
        }
        if (m_buffer.size() < at + size + 2)
            return std::nullopt;
        body.append(m_buffer.mid(at, size));
        at += size + 2;
    }
}

QList<QPair<QString, QString>> HttpRequestParser::decodeForm(const QByteArray &body)
{
    QList<QPair<QString, QString>> fields;
    if (body.isEmpty())
        return fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            fields.append({percentDecoded(pair, true), QString()});
        else
            fields.append(
                {percentDecoded(pair.left(equals), true), percentDecoded(pair.mid(equals + 1), true)});
    }
    return fields;
}

QList<HttpStandIn::Part> HttpRequestParser::decodeMultipart(const QByteArray &body,
                                                            const QByteArray &boundary)
{
    QList<HttpStandIn::Part> parts;
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            break;
        if (body.mid(at, 2) == "\r\n")
            at += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        if (headEnd < 0)
            break;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            break;

        HttpStandIn::Part part;
        for (const QByteArray &line : body.mid(at, headEnd - at).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        for (const HttpStandIn::Header &header : std::as_const(part.headers)) {
            const QByteArray name = header.first.toLower();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(parameter(header.second, "name"));
                const QByteArray fileName = parameter(header.second, "filename");
                if (!fileName.isNull())
                    part.fileName = QString::fromUtf8(fileName);
            } else if (name == "content-type") {
                part.contentType = header.second;
            }
        }
        part.data = body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        at = next + 2;
    }
    return parts;
}

QByteArray HttpRequestParser::parameter(const QByteArray &headerValue, const QByteArray &name)
{
    const QList<QByteArray> pieces = headerValue.split(';');
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces.at(i).trimmed();
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0 || piece.left(equals).trimmed().toLower() != name.toLower())
            continue;
        QByteArray value = piece.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.isNull() ? QByteArray("") : value;
    }
    return {};
}
