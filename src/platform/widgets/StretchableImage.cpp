#include "platform/widgets/StretchableImage.h"

#include "platform/widgets/Image.h"

#include <QPainter>
#include <QPixmap>
#include <qdrawutil.h>

#include <cmath>

QSizeF StretchableImage::size() const
{
    return image.isNull() ? QSizeF() : Image::pointSize(image);
}

StretchableImage StretchableImage::withCaps(const QImage &image, int leftCapWidth, int topCapHeight)
{
    StretchableImage result{image, {}};
    if (image.isNull())
        return result;
    const QSizeF points = result.size();
    const qreal left = qMax(0, leftCapWidth);
    const qreal top = qMax(0, topCapHeight);
    // A zero cap leaves that direction stretching whole, as on the platform.
    const qreal right = left > 0 ? qMax<qreal>(0, points.width() - left - 1) : 0;
    const qreal bottom = top > 0 ? qMax<qreal>(0, points.height() - top - 1) : 0;
    result.capInsets = QMarginsF(left, top, right, bottom);
    return result;
}

void StretchableImage::draw(QPainter &painter, const QRectF &target) const
{
    if (image.isNull() || target.isEmpty())
        return;
    if (capInsets.isNull()) {
        painter.drawImage(target, image);
        return;
    }
    // qDrawBorderPixmap reads the source margins in the pixmap's pixels: handed a ratio-1 pixmap, the
    // source margins are the caps in pixels and the target margins the caps in points.
    const qreal scale = image.devicePixelRatio();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(1.0);
    const auto whole = [](qreal v) { return int(std::lround(v)); };
    const QMargins source(whole(capInsets.left() * scale), whole(capInsets.top() * scale),
                          whole(capInsets.right() * scale), whole(capInsets.bottom() * scale));
    const QMargins targetMargins(whole(capInsets.left()), whole(capInsets.top()), whole(capInsets.right()),
                                 whole(capInsets.bottom()));
    qDrawBorderPixmap(&painter, target.toRect(), targetMargins, pixmap, pixmap.rect(), source);
}
