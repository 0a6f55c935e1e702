#pragma once

#include "devserver/HttpStandIn.h"

#include <QByteArray>

class QHttpServerRequest;

// Turns a request that Qt HTTP Server has read into the stand-in's record of it: method, target,
// headers and body as they arrived, and the form fields of a form-encoded or multipart body.
// Pure: no I/O.
class HttpRequestParser final
{
public:
    [[nodiscard]] static HttpStandIn::Request parse(const QHttpServerRequest &request);

    // "a=1&b=%E4%B8%AD+x" -> [("a","1"), ("b","中 x")]
    [[nodiscard]] static QList<QPair<QString, QString>> decodeForm(const QByteArray &body);
    // The parts of a multipart body with the given boundary.
    [[nodiscard]] static QList<HttpStandIn::Part> decodeMultipart(const QByteArray &body,
                                                                  const QByteArray &boundary);
    // The value of a parameter of a header value: parameter("multipart/form-data; boundary=x", "boundary") ==
    // "x".
    [[nodiscard]] static QByteArray parameter(const QByteArray &headerValue, const QByteArray &name);
};
