/*
 * Plain functions for the push line protocol. A received line goes through readLine, which decodes
 * and trims it and flags control lines and bad UTF-8; then parseMessage, which keeps only valid,
 * non-control lines holding a JSON object; then route, which picks the document kind and whether
 * the screen on top is refreshed. updateNotification names what a refreshed screen listens to.
 * Nothing is kept between calls.
 */
#include "push/PushProtocol.h"

#include "common/SvUDIDTools.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringDecoder>

namespace {

bool isSpaceOrTab(QChar c)
{
    // A tab is a control character, not a space separator, so it is checked by itself; line feeds
    // and carriage returns match neither test, so they are never trimmed.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool isText(const QJsonValue &value, QLatin1StringView text)
{
    // A value that is not a string never matches, whatever it holds.
    return value.isString() && value.toString() == text;
}

} // namespace

QByteArray PushProtocol::heartbeatLine()
{
    return QByteArrayLiteral("@heartjump@cok\n");
}

QByteArray PushProtocol::acknowledgement()
{
    // Unlike the heartbeat and the greeting, the acknowledgement has no line feed.
    return QByteArrayLiteral("ok");
}

std::optional<QByteArray> PushProtocol::greetingLine(const QString &padid, const QString &shortVersion)
{
    // An empty identifier sends nothing rather than a greeting with an empty field.
    if (padid.isEmpty())
        return std::nullopt;
    // Both values are filled in one pass, so a '%' inside the identifier is not expanded again.
    return QStringLiteral("@padid@%1@ver@ios-%2\n").arg(padid, shortVersion).toUtf8();
}

QString PushProtocol::trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Example: "\t {..}\n" gives begin 2 and leaves end alone, because the last character is a
    // line feed; the result is "{..}\n".
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool PushProtocol::isControlLine(const QString &trimmed)
{
    // Tested on trimmed text, so leading spaces or tabs do not hide a control line.
    return trimmed.startsWith(QLatin1String("@tips@")) || trimmed.startsWith(QLatin1String("@heartjump@"));
}

PushProtocol::ReceivedLine PushProtocol::readLine(const QByteArray &bytes)
{
    // Stateless: the line is all there is, so a character left unfinished at its end is an error, not
    // something to wait for.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    ReceivedLine line;
    // Checked after the whole line is decoded, so an error anywhere in it marks the line.
    line.validUtf8 = !decoder.hasError();
    line.text = trimSpacesAndTabs(decoded);
    line.control = isControlLine(line.text);
    return line;
}

std::optional<QJsonObject> PushProtocol::parseMessage(const ReceivedLine &line)
{
    // Bytes that are not UTF-8 are not guessed at: a document built from replacement characters
    // would be worse than none.
    if (!line.validUtf8 || line.control)
        return std::nullopt;
    QJsonParseError error;
    // The trailing line feed is JSON whitespace and does not break the parse.
    const QJsonDocument document = QJsonDocument::fromJson(line.text.toUtf8(), &error);
    // Valid JSON that is an array or a scalar is dropped like a parse error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString PushProtocol::pageAddress(const QJsonObject &message, const QString &storedAddress)
{
    const QJsonValue url = message.value(QLatin1String("url"));
    // A url that is missing or not a string gives an empty path, so only the prefix is returned.
    const QString path = url.isString() ? url.toString() : QString();
    // The safe read turns a missing key, null and "(null)" into ""; a prefix that is no text counts
    // as missing too.
    const QJsonValue base = SvUDIDTools::StringForSomeTag(message, QStringLiteral("baseurl"));
    if (base.isString() && !base.toString().isEmpty())
        return base.toString() + path;
    return QStringLiteral("http://") + storedAddress + path;
}

PushProtocol::Route PushProtocol::route(const QJsonObject &message, const QString &storedAddress,
                                        std::optional<DocumentKind> heldOnTop)
{
    Route route;
    // Only the exact string "html" makes a web page; any other messagetype goes to the document
    // kinds.
    if (isText(message.value(QLatin1String("messagetype")), QLatin1String("html"))) {
        route.kind = DocumentKind::WebPage;
        route.pageAddress = pageAddress(message, storedAddress);
    } else {
        const QJsonValue source = message.value(QLatin1String("sourcetype"));
        // A missing or null sourcetype, or "img", means page images; any other value, including
        // one that is not a string, means PDF.
        const bool images = source.isUndefined() || source.isNull() || isText(source, QLatin1String("img"));
        route.kind = images ? DocumentKind::PageImages : DocumentKind::Pdf;
    }
    // With no held screen on top the optional is empty and never equals a kind, so a new screen is
    // pushed.
    route.refreshTop = heldOnTop == route.kind;
    return route;
}

QString PushProtocol::updateNotification(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::WebPage:
        return QStringLiteral("updatehtml");
    case DocumentKind::PageImages:
        return QStringLiteral("updateimageui");
    case DocumentKind::Pdf:
        return QStringLiteral("updatepdfui");
    }
    // Reached only by a value outside the three enumerators; it gives an empty name.
    return {};
}
