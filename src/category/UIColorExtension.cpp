/*
 * Turns colour text and packed integers into opaque QColors. Both text parsers read digits through
 * hexDigit. stringTOColor reads three fixed pairs, while colorFromHexString builds one number and
 * passes it to colorFromRGB, which splits it into bytes.
 */
#include "category/UIColorExtension.h"

#include <algorithm>
#include <limits>

namespace {

// 0 to 15, or -1 for anything but an ASCII hexadecimal digit.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

int hexPair(QChar high, QChar low)
{
    const int h = hexDigit(high);
    const int l = hexDigit(low);
    // An invalid digit on either side gives -1; e.g. "7f" gives 7 * 16 + 15 = 127.
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

} // namespace

QColor UIColorExtension::stringTOColor(const QString &text)
{
    // Index 0 is never examined, so any first character is accepted in place of '#'.
    if (text.size() < 7)
        return {};
    const int red = hexPair(text[1], text[2]);
    const int green = hexPair(text[3], text[4]);
    const int blue = hexPair(text[5], text[6]);
    if (red < 0 || green < 0 || blue < 0)
        return {};
    return QColor(red, green, blue);
}

QColor UIColorExtension::colorFromRGB(quint32 rgb)
{
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

QColor UIColorExtension::colorFromHexString(const QString &text)
{
    if (text.isEmpty())
        return {};
    // As far as the digits go; a number too large for 32 bits reads as the largest one.
    quint64 value = 0;
    // Reading starts at index 1 and stops at the first non-digit; e.g. "#12ab" gives 0x12AB, which
    // is red 0, green 0x12 and blue 0xAB.
    for (qsizetype i = 1; i < text.size() && hexDigit(text[i]) >= 0; ++i)
        value = std::min<quint64>(value * 16 + static_cast<quint64>(hexDigit(text[i])),
                                  std::numeric_limits<quint32>::max());
    return colorFromRGB(static_cast<quint32>(value));
}
