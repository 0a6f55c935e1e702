#pragma once

#include <QFont>
#include <QString>

#include <functional>

// The one factory for fonts. Sizes are in points (one point is one logical pixel of the window).
// A process-wide adjuster, installed once at start-up, may replace how plain system fonts are made;
// bold and named fonts never pass through it.
// Main thread.
class Font final
{
public:
    using Adjuster = std::function<QFont(qreal size)>;

    // A plain system font of the size, through the adjuster when one is installed.
    [[nodiscard]] static QFont systemFontOfSize(qreal size);
    // A plain system font of exactly the size, never adjusted.
    [[nodiscard]] static QFont plainSystemFontOfSize(qreal size);
    [[nodiscard]] static QFont boldSystemFontOfSize(qreal size);
    // The platform's preferred font for body text: plain, 17 points, never adjusted.
    [[nodiscard]] static QFont preferredBodyFont();
    [[nodiscard]] static QFont fontWithName(const QString &family, qreal size);

    static void setSystemFontAdjuster(Adjuster adjuster);
    [[nodiscard]] static bool hasSystemFontAdjuster();

    // The font's size in points.
    [[nodiscard]] static qreal pointSize(const QFont &font);
    static void setPointSize(QFont &font, qreal size);
};
