/*
 * Makes every font in one place, turning the application's logical-pixel sizes into Qt points
 * through the primary screen's logical DPI. A process-wide adjuster, held in a function-local
 * static, can take over the making of plain system fonts.
 */
#include "platform/widgets/Font.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr qreal kBodySize = 17.0;

Font::Adjuster &adjuster()
{
    static Font::Adjuster instance;
    return instance;
}

// Qt sizes fonts in typographic points of 1/72 inch; ours are logical pixels.
qreal logicalDpi()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    // Without a screen, 96 DPI is assumed, at which one logical pixel is three quarters of a Qt
    // point.
    return 96.0;
}

} // namespace

QFont Font::systemFontOfSize(qreal size)
{
    if (adjuster())
        return adjuster()(size);
    return plainSystemFontOfSize(size);
}

QFont Font::plainSystemFontOfSize(qreal size)
{
    QFont font = QGuiApplication::font();
    font.setBold(false);
    setPointSize(font, size);
    return font;
}

QFont Font::boldSystemFontOfSize(qreal size)
{
    QFont font = plainSystemFontOfSize(size);
    font.setBold(true);
    return font;
}

QFont Font::preferredBodyFont()
{
    return plainSystemFontOfSize(kBodySize);
}

QFont Font::fontWithName(const QString &family, qreal size)
{
    QFont font(family);
    setPointSize(font, size);
    return font;
}

void Font::setSystemFontAdjuster(Adjuster fn)
{
    adjuster() = std::move(fn);
}

bool Font::hasSystemFontAdjuster()
{
    return static_cast<bool>(adjuster());
}

qreal Font::pointSize(const QFont &font)
{
    // A font sized in pixels already holds the answer; otherwise its points are turned back, so
    // 12.75 points at 96 DPI gives 17.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * logicalDpi() / 72.0;
}

void Font::setPointSize(QFont &font, qreal size)
{
    // Example: 17 at 96 DPI is stored as 12.75 points.
    font.setPointSizeF(size * 72.0 / logicalDpi());
}
