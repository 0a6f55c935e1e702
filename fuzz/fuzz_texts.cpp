// The text utilities that read text: the emoji filters, hex and JSON helpers, masks, escaping and the
// identity-number check of SvUDIDTools, and NSStringExtension's integerValue and utf8String. Of these the
// application uses integerValue (on the version file's texts) and convertToJsonData (to write the
// signing screen's own marks); the others are utility functions that no screen calls yet. The input
// read as UTF-8 is the text; its raw bytes feed the hex helpers.

#include "FuzzCheck.h"

#include "category/NSStringExtension.h"
#include "common/SvUDIDTools.h"

#include <QJsonDocument>

namespace {

bool hasCodeBetween(const QString &text, char32_t from, char32_t to)
{
    for (const char32_t code : text.toUcs4()) {
        if (code >= from && code <= to)
            return true;
    }
    return false;
}

// Whether part is what is left of whole after taking some of its units out.
bool isTakenFrom(const QString &part, const QString &whole)
{
    qsizetype k = 0;
    for (const QChar c : whole) {
        if (k < part.size() && part[k] == c)
            ++k;
    }
    return k == part.size();
}

// A mask of count stars from position from on: the text keeps its length, those positions are stars
// and every other character is the text's own.
bool masked(const QString &result, const QString &text, qsizetype from, qsizetype count)
{
    if (result.size() != text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool inside = i >= from && i < from + count;
        if (inside ? result[i] != QLatin1Char('*') : result[i] != text[i] && result[i] != QLatin1Char('*'))
            return false;
    }
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes a percent-escaped text stands for; none when a "%" is not followed by two hex digits.
std::optional<QByteArray> unescaped(const QString &escaped)
{
    const QByteArray in = escaped.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.append(in[i]);
            continue;
        }
        if (i + 2 >= in.size() || hexDigit(in[i + 1]) < 0 || hexDigit(in[i + 2]) < 0)
            return std::nullopt;
        out.append(char(hexDigit(in[i + 1]) * 16 + hexDigit(in[i + 2])));
        i += 2;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString text = QString::fromUtf8(bytes);

    // Emoji filters: only units of the text come out, in their order; the four-byte filter leaves no
    // character from U+10000 to U+3FFFF.
    (void)SvUDIDTools::stringContainsEmoji(text);
    FUZZ_CHECK(isTakenFrom(SvUDIDTools::converStrEmoji(text), text));
    const QString filtered = SvUDIDTools::filterEmoji(text);
    FUZZ_CHECK(isTakenFrom(filtered, text) && !hasCodeBetween(filtered, 0x10000, 0x3FFFF));

    // Hex: bytes to text and back give the bytes; text to bytes and back gives the digits (a zero in
    // front of an odd count).
    const QString hex = SvUDIDTools::DataToHexStr(bytes);
    FUZZ_CHECK(hex.size() == 2 * bytes.size());
    if (!bytes.isEmpty())
        FUZZ_CHECK(SvUDIDTools::convertHexStrToData(hex) == bytes);
    if (const std::optional<QByteArray> decoded = SvUDIDTools::convertHexStrToData(text)) {
        const QString digits = (text.size() % 2 ? QLatin1String("0") : QLatin1String("")) + text.toLower();
        FUZZ_CHECK(SvUDIDTools::DataToHexStr(*decoded) == digits);
    }

    // JSON: what parses is written compactly and parses again as the same kind of value.
    if (const std::optional<QJsonValue> json = SvUDIDTools::dictionaryWithJsonString(text)) {
        const std::optional<QJsonValue> again =
            SvUDIDTools::dictionaryWithJsonString(SvUDIDTools::convertToJsonData(*json));
        FUZZ_CHECK(again && again->type() == json->type());
    }

    // Masks: positions 3 to 6 of a phone number of seven or more characters, 6 to 13 of an identity
    // number of exactly 18; other texts stay as they are.
    FUZZ_CHECK(text.size() < 7 ? SvUDIDTools::phoneStar(text) == text
                               : masked(SvUDIDTools::phoneStar(text), text, 3, 4));
    FUZZ_CHECK(text.size() != 18 ? SvUDIDTools::IDNumberStar(text) == text
                                 : masked(SvUDIDTools::IDNumberStar(text), text, 6, 8));
    (void)SvUDIDTools::checkUserIdCard(text);

    // Escaping leaves only printable ASCII and stands for the text's own UTF-8 bytes.
    const QString escaped = SvUDIDTools::escapeString(text);
    for (const QChar c : escaped)
        FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() < 0x7f);
    FUZZ_CHECK(unescaped(escaped) == text.toUtf8());

    QString withoutBlanks;
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            withoutBlanks.append(c);
    }
    FUZZ_CHECK(SvUDIDTools::removeSpaceAndNewline(text) == withoutBlanks);
    (void)NSStringExtension::integerValue(text);
    (void)NSStringExtension::utf8String(text);
    return 0;
}
