/*
 * Turns a QHttpServerRequest into the HttpStandIn::Request that the replies read. parse fills in
 * method, target, headers and body, splits the target into path and query, percent-decodes the
 * path, and decodes the body into fields according to its content type. URL-encoded forms go
 * through decodeForm. Multipart bodies go through decodeMultipart, which uses parameter to read
 * the boundary and each part's name and filename. Parts without a filename are also copied into
 * fields as text.
 */
#include "devserver/HttpRequestParser.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QUrl>

namespace {

QString percentDecoded(QByteArray text, bool plusIsSpace)
{
    // Only form data turns '+' into a space; parse passes false for the path, so a literal '+'
    // there stays.
    if (plusIsSpace)
        text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

} // namespace

HttpStandIn::Request HttpRequestParser::parse(const QHttpServerRequest &serverRequest)
{
    HttpStandIn::Request request;
    // The method name is the enum key of the method value, upper-cased.
    request.method =
        QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(serverRequest.method())))
            .toUpper();
    const QUrl url = serverRequest.url();
    // Scheme and host are dropped, leaving the path and query still encoded.
    request.target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    // Guarantees a leading '/': an empty target becomes "/" and "?a=1" becomes "/?a=1".
    if (request.target.isEmpty() || request.target.startsWith('?'))
        request.target.prepend('/');
    request.headers = serverRequest.headers();
    request.body = serverRequest.body();

    const qsizetype question = request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
    // The query stays encoded; only the path is decoded here.
    request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
    request.path = percentDecoded(rawPath, false);

    const QByteArray contentType = request.header("content-type").toLower();
    // Matched by prefix on the lower-cased header, so parameters such as charset do not matter.
    if (contentType.startsWith("application/x-www-form-urlencoded")) {
        request.fields = decodeForm(request.body);
    } else if (contentType.startsWith("multipart/")) {
        request.parts = decodeMultipart(request.body, parameter(request.header("content-type"), "boundary"));
        for (const HttpStandIn::Part &part : std::as_const(request.parts)) {
            // Parts without a filename parameter count as plain fields. A part with filename=""
            // has an empty but non-null fileName and stays out of fields.
            if (part.fileName.isNull())
                request.fields.append({part.name, QString::fromUtf8(part.data)});
        }
    }
    return request;
}

QList<QPair<QString, QString>> HttpRequestParser::decodeForm(const QByteArray &body)
{
    QList<QPair<QString, QString>> fields;
    if (body.isEmpty())
        return fields;
    for (const QByteArray &pair : body.split('&')) {
        // Empty pairs, as in "a=1&&b=2" or after a trailing '&', are skipped.
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        // A key without '=' gets a null value. The split is on the first '=', so "a=b=c" gives key
        // a and value "b=c".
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
    // Without a boundary nothing can be split, so no parts are returned.
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        // "--" right after a delimiter marks the closing delimiter and ends parsing.
        if (body.mid(at, 2) == "--")
            break;
        if (body.mid(at, 2) == "\r\n")
            at += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        // If a part has no blank line after its headers, or no following delimiter, the loop stops
        // and returns the parts found so far.
        if (headEnd < 0)
            break;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            break;

        HttpStandIn::Part part;
        // Splitting on '\n' leaves a trailing '\r' on each line, which trimmed() removes from both
        // name and value.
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
        // Data runs from just after the blank line up to, but not including, the CRLF before the
        // next delimiter.
        part.data = body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        // Moves to the start of the next delimiter, which the loop head then skips past.
        at = next + 2;
    }
    return parts;
}

QByteArray HttpRequestParser::parameter(const QByteArray &headerValue, const QByteArray &name)
{
    const QList<QByteArray> pieces = headerValue.split(';');
    // Piece 0 is the main value, such as form-data, so the search starts at 1; names compare
    // case-insensitively.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces.at(i).trimmed();
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0 || piece.left(equals).trimmed().toLower() != name.toLower())
            continue;
        QByteArray value = piece.mid(equals + 1).trimmed();
        // Surrounding double quotes are removed only when both are present.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        // A present but empty parameter returns a non-null empty array, so callers can tell it
        // apart from an absent one, which returns null.
        return value.isNull() ? QByteArray("") : value;
    }
    return {};
}
