#pragma once

#include <QColor>
#include <QString>

// Colour factories, always opaque. "No colour" is an invalid QColor.
// Any thread.
class UIColorExtension final
{
public:
    // "#RRGGBB": characters 1-2, 3-4 and 5-6 as hexadecimal red, green and blue; anything after them is
    // not read. No colour for a text shorter than seven characters or a pair that is not hexadecimal.
    [[nodiscard]] static QColor stringTOColor(const QString &text);
    // 0xRRGGBB; higher bits are not read.
    [[nodiscard]] static QColor colorFromRGB(quint32 rgb);
    // The hexadecimal digits from the second character on, as far as they go, read as one number split as
    // colorFromRGB() does; black when no digit can be read there. No colour for an empty text.
    [[nodiscard]] static QColor colorFromHexString(const QString &text);

    UIColorExtension() = delete;
};
