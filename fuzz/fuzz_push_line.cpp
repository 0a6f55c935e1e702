// A line from the push server, taken through what the push screen does with every line it reads:
// PushProtocol::readLine, parseMessage and route, the readers the application uses on the push
// connection. The first byte picks which document screen is on top; the rest is the line.
//
// The expectations are written out here a second way and do not come from the code under test: UTF-8
// well-formedness from Unicode's table of well-formed byte sequences, the trimmed text, which lines are
// control lines and which are dispatched, and the route by "messagetype" and "sourcetype".

#include "FuzzCheck.h"

#include "push/PushProtocol.h"

#include <QJsonDocument>

#include <optional>
#include <string>

namespace {

using Kind = PushProtocol::DocumentKind;

std::optional<Kind> heldOnTop(uint8_t selector)
{
    switch (selector % 4) {
    case 1:
        return Kind::WebPage;
    case 2:
        return Kind::PageImages;
    case 3:
        return Kind::Pdf;
    default:
        return std::nullopt;
    }
}

// Tab and the space separators (general category Zs) of Unicode.
bool isBlank(char32_t c)
{
    static constexpr char32_t kBlanks[] = {0x09,   0x20,   0xA0,   0x1680, 0x2000, 0x2001,
                                           0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
                                           0x2008, 0x2009, 0x200A, 0x202F, 0x205F, 0x3000};
    for (const char32_t blank : kBlanks) {
        if (c == blank)
            return true;
    }
    return false;
}

// The text of a well-formed line: a byte-order mark at its start is no part of it, and blanks go from
// both ends (the line feed is no blank).
QString trimmedText(std::u32string codes)
{
    if (!codes.empty() && codes.front() == 0xFEFF)
        codes.erase(0, 1);
    std::size_t begin = 0;
    std::size_t end = codes.size();
    while (begin < end && isBlank(codes[begin]))
        ++begin;
    while (end > begin && isBlank(codes[end - 1]))
        --end;
    return fuzz::textOf(codes.substr(begin, end - begin));
}

struct Expected
{
    Kind kind;
    const char *notification;
};

// The routing table: "messagetype" "html" is a web page; any other message is a document set, of page
// images when "sourcetype" is missing, null or "img", of PDF files otherwise.
Expected expectedRoute(const QJsonObject &message)
{
    if (message.value(QLatin1String("messagetype")) == QJsonValue(QStringLiteral("html")))
        return {Kind::WebPage, "updatehtml"};
    const QJsonValue source = message.value(QLatin1String("sourcetype"));
    if (source == QJsonValue(QJsonValue::Undefined) || source == QJsonValue(QJsonValue::Null) ||
        source == QJsonValue(QStringLiteral("img")))
        return {Kind::PageImages, "updateimageui"};
    return {Kind::Pdf, "updatepdfui"};
}

// A web page's address: a "baseurl" that is non-empty text other than "(null)" goes in front of "url"
// as it stands; otherwise "http://" and the stored address do. A "url" that is no text is empty.
QString expectedAddress(const QJsonObject &message, const QString &stored)
{
    const QJsonValue url = message.value(QLatin1String("url"));
    const QString path = url.type() == QJsonValue::String ? url.toString() : QString();
    const QJsonValue base = message.value(QLatin1String("baseurl"));
    if (base.type() == QJsonValue::String && base.toString() != QLatin1String("") &&
        base.toString() != QLatin1String("(null)"))
        return base.toString() + path;
    return QLatin1String("http://") + stored + path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::optional<Kind> held = heldOnTop(data[0]);
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);

    const PushProtocol::ReceivedLine line = PushProtocol::readLine(bytes);
    const std::optional<QJsonObject> message = PushProtocol::parseMessage(line);
    const std::optional<std::u32string> codes = fuzz::utf8CodePoints(bytes);
    FUZZ_CHECK(line.validUtf8 == codes.has_value());
    if (!codes) {
        // Bytes that are not UTF-8 are never dispatched (whether they count as a control line is the
        // reader's choice: either way nothing of them reaches a screen).
        FUZZ_CHECK(!message);
        return 0;
    }
    const QString text = trimmedText(*codes);
    FUZZ_CHECK(line.text == text);
    const bool control =
        text.startsWith(QLatin1String("@tips@")) || text.startsWith(QLatin1String("@heartjump@"));
    FUZZ_CHECK(line.control == control);

    // Dispatched: exactly the other lines whose text is one JSON object.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const bool dispatched = !control && document.isObject();
    FUZZ_CHECK(message.has_value() == dispatched);
    if (!message)
        return 0;
    FUZZ_CHECK(*message == document.object());

    const QString stored = QStringLiteral("192.168.1.20");
    const PushProtocol::Route route = PushProtocol::route(*message, stored, held);
    const Expected expected = expectedRoute(*message);
    FUZZ_CHECK(route.kind == expected.kind);
    FUZZ_CHECK(route.refreshTop == (held.has_value() && *held == expected.kind));
    FUZZ_CHECK(PushProtocol::updateNotification(route.kind) == QLatin1String(expected.notification));
    FUZZ_CHECK(route.pageAddress ==
               (expected.kind == Kind::WebPage ? expectedAddress(*message, stored) : QString()));
    return 0;
}
