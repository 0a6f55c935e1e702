#pragma once

#include "devserver/HttpStandIn.h"

#include <QByteArray>

#include <optional>

// Cuts complete HTTP/1.1 requests out of the bytes of one connection: request line, headers, a body
// by Content-Length or chunked transfer coding; then decodes form-encoded and multipart bodies.
// Pure: no I/O. One instance per connection, used on that connection's thread.
class HttpRequestParser final
{
public:
    void feed(const QByteArray &bytes);

    // The next complete request, or nothing while more bytes are needed. Sets *bad when the bytes
    // cannot be a request; the connection should then be closed.
    [[nodiscard]] std::optional<HttpStandIn::Request> next(bool *bad);

    // "a=1&b=%E4%B8%AD+x" -> [("a","1"), ("b","中 x")]
    [[nodiscard]] static QList<QPair<QString, QString>> decodeForm(const QByteArray &body);
    // The parts of a multipart body with the given boundary.
    [[nodiscard]] static QList<HttpStandIn::Part> decodeMultipart(const QByteArray &body,
                                                                  const QByteArray &boundary);
    // The value of a parameter of a header value: parameter("multipart/form-data; boundary=x", "boundary") ==
    // "x".
    [[nodiscard]] static QByteArray parameter(const QByteArray &headerValue, const QByteArray &name);

private:
    [[nodiscard]] std::optional<QByteArray> takeChunkedBody(qsizetype from, qsizetype *end, bool *bad) const;

    QByteArray m_buffer;
};
