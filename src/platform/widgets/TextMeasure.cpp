#include "platform/widgets/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Qt lays text out in 26.6 fixed point; a wider box would overflow it. No line of text gets near
// this width, so clamping changes no measurement.
constexpr qreal kWidestLayout = 1.0e7;

// Whole points, so that a box of the measured width, placed anywhere, lays the text out the same.
qreal layoutWidth(qreal maxWidth)
{
    return std::floor(std::clamp(maxWidth, qreal(0), kWidestLayout));
}

// The text's own line breaks as the layout knows them; a carriage return is a blank.
QString layoutText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return out;
}

// Lays the lines out from the top, each on a whole point, a leading apart; the height they take and
// their widest line.
QSizeF layOut(QTextLayout &layout, const QFont &font, qreal width, Qt::Alignment alignment)
{
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (line.lineNumber() > 0)
            height = std::ceil(height + leading);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, height};
}

} // namespace

QSizeF measuredTextSize(const QString &text, const QFont &font, qreal maxWidth)
{
    if (text.isEmpty())
        return {0, 0};
    QTextLayout layout(layoutText(text), font);
    const QSizeF natural = layOut(layout, font, layoutWidth(maxWidth), Qt::AlignLeft);
    // A single character wider than the limit still keeps to it.
    return {std::min(std::ceil(natural.width()), std::max(maxWidth, qreal(0))), std::ceil(natural.height())};
}

void drawMeasuredText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
                      Qt::Alignment alignment)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(layoutText(text), font);
    const qreal width = layoutWidth(box.width());
    const qreal height = std::ceil(layOut(layout, font, width, alignment).height());
    qreal top = box.top();
    if (alignment & Qt::AlignBottom)
        top = box.bottom() - height;
    else if (alignment & Qt::AlignVCenter)
        top = box.top() + (box.height() - height) / 2;
    // The lines fill whole points; what the box has beyond them is shared out on both sides.
    layout.draw(&painter, QPointF(box.left() + (box.width() - width) / 2, top));
}
