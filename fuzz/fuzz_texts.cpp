// The text utilities that read outside text: emoji filters, hex and JSON helpers, masks, escaping and
// the identity-number check. The input read as UTF-8 is the text; its raw bytes feed the hex helpers.

#include "FuzzCheck.h"

#include "category/NSStringExtension.h"
#include "common/SvUDIDTools.h"

#include <QJsonDocument>

namespace {

bool hasCodeAbove(const QString &text, char32_t from, char32_t to)
{
    for (const char32_t code : text.toUcs4()) {
        if (code >= from && code <= to)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString text = QString::fromUtf8(bytes);

    // Emoji filters: nothing is added, and the planes that filterEmoji removes are gone.
    (void)SvUDIDTools::stringContainsEmoji(text);
    FUZZ_CHECK(SvUDIDTools::converStrEmoji(text).size() <= text.size());
    const QString filtered = SvUDIDTools::filterEmoji(text);
    FUZZ_CHECK(!hasCodeAbove(filtered, 0x10000, 0x3FFFF));

    // Hex: bytes to text and back give the bytes; text to bytes and back gives the digits.
    const QString hex = SvUDIDTools::DataToHexStr(bytes);
    FUZZ_CHECK(hex.size() == 2 * bytes.size());
    if (!bytes.isEmpty())
        FUZZ_CHECK(SvUDIDTools::convertHexStrToData(hex) == bytes);
    if (const std::optional<QByteArray> decoded = SvUDIDTools::convertHexStrToData(text)) {
        const QString digits = (text.size() % 2 ? QLatin1String("0") : QLatin1String("")) + text.toLower();
        FUZZ_CHECK(SvUDIDTools::DataToHexStr(*decoded) == digits);
    }

    // JSON: what parses is written compactly and parses again.
    if (const std::optional<QJsonValue> json = SvUDIDTools::dictionaryWithJsonString(text)) {
        FUZZ_CHECK(json->isObject() || json->isArray());
        const QString compact = SvUDIDTools::convertToJsonData(*json);
        FUZZ_CHECK(!compact.contains(QLatin1Char(' ')) && !compact.contains(QLatin1Char('\n')));
        const std::optional<QJsonValue> again = SvUDIDTools::dictionaryWithJsonString(compact);
        FUZZ_CHECK(again && again->type() == json->type());
    }

    // Masks keep the length.
    FUZZ_CHECK(SvUDIDTools::phoneStar(text).size() == text.size());
    FUZZ_CHECK(SvUDIDTools::IDNumberStar(text).size() == text.size());
    (void)SvUDIDTools::checkUserIdCard(text);

    // Escaping leaves only URL characters.
    const QString escaped = SvUDIDTools::escapeString(text);
    for (const QChar c : escaped)
        FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() < 0x7f);
    FUZZ_CHECK(SvUDIDTools::removeSpaceAndNewline(text).size() <= text.size());
    (void)NSStringExtension::integerValue(text);
    (void)NSStringExtension::utf8String(text);
    return 0;
}
