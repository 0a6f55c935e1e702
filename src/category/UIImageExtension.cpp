/*
 * Implements the application's image helpers on top of Image for named assets and ImageOperations
 * for bitmap work. The drawing operations follow one pattern. They check that the source is
 * drawable, then get a transparent canvas sized in points at the screen's scale. They paint with
 * antialiasing and smooth scaling, and wrap the result with OrientedImage::fromImage. A missing
 * asset, an empty size or a canvas that cannot be made returns std::nullopt rather than an empty
 * image.
 */
#include "category/UIImageExtension.h"

#include "platform/system/Device.h"
#include "platform/widgets/Image.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// A clear bitmap for a drawing of the size (points) at the scale; null when it has no area or is too
// large to be made.
QImage canvas(QSizeF points, qreal scale)
{
    // Written as a negated test so that NaN sizes, which fail both comparisons, are rejected too.
    if (!(points.width() > 0 && points.height() > 0))
        return {};
    QImage image = ImageOperations::canvas(points * scale);
    if (!image.isNull())
        image.setDevicePixelRatio(scale);
    return image;
}

// The whole part of extent x fraction as a cap, kept within the extent (a fraction that is not a
// number gives no cap).
int capOf(qreal extent, qreal fraction)
{
    const qreal cap = extent * fraction;
    // Negative, zero and NaN products all fail this test and give a cap of 0.
    if (!(cap > 0))
        return 0;
    // The cap is clamped to the extent and to int's range before truncation; e.g. width 25 with
    // fraction 0.5 gives 12.5, truncated to 12.
    return int(std::min({cap, extent, qreal(std::numeric_limits<int>::max())}));
}

bool drawable(const OrientedImage &image)
{
    const QSizeF size = image.size();
    return !image.isNull() && size.width() > 0 && size.height() > 0;
}

} // namespace

UIImageExtension::Result UIImageExtension::imageWithName(const QString &name)
{
    const QImage image = Image::named(name);
    if (image.isNull())
        return std::nullopt;
    return OrientedImage::fromImage(image);
}

std::optional<StretchableImage> UIImageExtension::resizedImage(const QString &name)
{
    return resizedImage(name, 0.5, 0.5);
}

std::optional<StretchableImage> UIImageExtension::resizedImage(const QString &name, qreal left, qreal top)
{
    const QImage image = Image::named(name);
    if (image.isNull())
        return std::nullopt;
    const QSizeF size = Image::pointSize(image);
    // Caps are measured in points from the asset's point size, not its pixel size.
    return StretchableImage::withCaps(image, capOf(size.width(), left), capOf(size.height(), top));
}

UIImageExtension::Result UIImageExtension::clipImage(const OrientedImage &image)
{
    if (!drawable(image))
        return std::nullopt;
    const QSizeF size = image.size();
    QImage out = canvas(size, Screen::scale());
    if (out.isNull())
        return std::nullopt;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(QPointF(0, 0), size));
    painter.setClipPath(ellipse);
    // The upright form is drawn into the same rectangle the ellipse was built on, so the clip
    // matches the image's bounds.
    painter.drawImage(QRectF(QPointF(0, 0), size), image.upright());
    painter.end();
    return OrientedImage::fromImage(out);
}

UIImageExtension::Result UIImageExtension::imageByScalingAndCroppingForSize(const OrientedImage &image,
                                                                            QSizeF size)
{
    return ImageOperations::aspectFilled(image, size);
}

UIImageExtension::Result UIImageExtension::renderView(QWidget *view)
{
    if (!view)
        return std::nullopt;
    QImage out = canvas(QSizeF(view->size()), Screen::scale());
    if (out.isNull())
        return std::nullopt;
    // The view's own background only where it paints one: the snapshot is not opaque.
    QWidget::RenderFlags flags = QWidget::DrawChildren;
    if (view->autoFillBackground())
        flags |= QWidget::DrawWindowBackground;
    view->render(&out, QPoint(), QRegion(), flags);
    return OrientedImage::fromImage(out);
}

UIImageExtension::Result UIImageExtension::clipWithImageName(const QString &name, qreal bordersW,
                                                             const QColor &borderColor)
{
    const Result image = imageWithName(name);
    if (!image || !drawable(*image))
        return std::nullopt;
    const QSizeF size = image->size();
    const qreal b = bordersW;
    // The canvas grows by the border on every side; e.g. a 40x40 asset with bordersW 3 gives a
    // 46x46 canvas.
    const qreal w = size.width() + 2 * b;
    const qreal h = size.height() + 2 * b;
    QImage out = canvas(QSizeF(w, h), Screen::scale());
    if (out.isNull())
        return std::nullopt;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(w / 2, h / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(borderColor);
    // A filled disc in the border colour goes down first. The image is then clipped to a disc b
    // smaller in radius, so the colour shows as a ring of width b around it.
    painter.drawEllipse(centre, w / 2, w / 2);
    QPainterPath inner;
    inner.addEllipse(centre, w / 2 - b, w / 2 - b);
    painter.setClipPath(inner);
    // The image keeps its own size and is offset by b, so it sits inside the border.
    painter.drawImage(QRectF(b, b, size.width(), size.height()), image->upright());
    painter.end();
    return OrientedImage::fromImage(out);
}

UIImageExtension::Result UIImageExtension::imagetosize(const OrientedImage &image, QSizeF size)
{
    return ImageOperations::stretched(image, size, Screen::scale());
}

UIImageExtension::Result UIImageExtension::fixOrientation(const OrientedImage &image)
{
    return ImageOperations::fixOrientation(image);
}
