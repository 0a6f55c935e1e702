#include "platform/widgets/TextMeasure.h"

#include <QFontMetricsF>
#include <QRectF>

#include <algorithm>

namespace {
// Qt lays text out in 26.6 fixed point; a wider box would overflow it. No line of text gets near
// this width, so clamping changes no measurement.
constexpr qreal kWidestLayout = 1.0e7;
} // namespace

QSizeF measuredTextSize(const QString &text, const QFont &font, qreal maxWidth)
{
    if (text.isEmpty())
        return {0, 0};
    const qreal width = std::clamp(maxWidth, qreal(0), kWidestLayout);
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, kWidestLayout),
                                                           Qt::AlignLeft | Qt::TextWordWrap, text);
    return bounds.size();
}
