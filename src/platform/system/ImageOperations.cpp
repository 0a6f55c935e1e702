/*
 * Implements the oriented image value and the image operations. OrientedImage keeps the bitmap as
 * stored, plus an orientation and a scale, and size() and upright() derive the shown size and
 * pixels from them. Most operations first check their input with usable(), then draw onto a new
 * transparent bitmap from canvas(), and return nullopt when either step fails. canvasSize()
 * refuses empty, non-finite or oversized sizes before any bitmap is allocated. The painted()
 * helper scales the painter so that callers can draw in points.
 */
#include "platform/system/ImageOperations.h"

#include <QBuffer>
#include <QPainter>
#include <QTransform>

#include <array>
#include <cmath>

namespace {

// The index is the orientation number and the value is its EXIF value. exifOrientation reads it
// forwards and fromExif searches it backwards, so each EXIF value must appear once.
constexpr std::array<int, 8> kExif{1, 3, 8, 6, 2, 4, 5, 7};

// 256 MiB of 32-bit pixels: far beyond any screen or page, and a bitmap the device can still hold.
constexpr double kMaxCanvasPixels = double(1 << 26);

bool hasArea(QSizeF size)
{
    return size.width() > 0 && size.height() > 0;
}

QImage turned(const QImage &image, qreal degrees)
{
    return image.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
}

// Shared precondition: a bitmap, a positive scale and a shown size with area. Later divisions by
// the size or the scale are therefore never by zero.
bool usable(const OrientedImage &image)
{
    return !image.isNull() && image.scale > 0 && hasArea(image.size());
}

// An upright image of the size in points at the scale: a clear bitmap that paint draws on in points.
// None when no such bitmap can be made.
template <typename Paint> ImageOperations::Result painted(QSizeF points, qreal scale, Paint paint)
{
    // Points times scale gives pixels, e.g. 50x25 points at scale 2 asks for a 100x50 canvas.
    QImage out = ImageOperations::canvas(points * scale);
    if (out.isNull())
        return std::nullopt;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // From here the callback draws in points, and the extra pixels are filled at the scale.
    painter.scale(scale, scale);
    paint(painter);
    // Ending the painter finishes drawing before out is copied into the result.
    painter.end();
    // Recording the scale makes size() of the result the canvas pixels divided by it, i.e. the
    // points rounded up to whole pixels.
    return OrientedImage{out, OrientedImage::Up, scale};
}

} // namespace

OrientedImage OrientedImage::fromImage(const QImage &image)
{
    return OrientedImage{image, Up, image.isNull() ? 1.0 : image.devicePixelRatio()};
}

QImage OrientedImage::toImage() const
{
    QImage image = upright();
    if (!image.isNull() && scale > 0)
        image.setDevicePixelRatio(scale);
    return image;
}

QSizeF OrientedImage::size() const
{
    // An empty size here is what makes usable() reject a null bitmap or a non-positive scale.
    if (bitmap.isNull() || scale <= 0)
        return {};
    QSizeF pixels(bitmap.size());
    // These four orientations show the bitmap on its side. A 200x100 bitmap, Left at scale 2, is
    // 100x200 pixels as shown, and 50x100 points.
    if (orientation == Left || orientation == Right || orientation == LeftMirrored ||
        orientation == RightMirrored)
        pixels.transpose();
    return pixels / scale;
}

QImage OrientedImage::upright() const
{
    // A number outside 0..7 falls to default and shows the bitmap as stored, like Up.
    switch (orientation) {
    case Down:
        return turned(bitmap, 180);
    case Left:
        return turned(bitmap, -90);
    case Right:
        return turned(bitmap, 90);
    case UpMirrored:
        return bitmap.mirrored(true, false);
    case DownMirrored:
        return bitmap.mirrored(false, true);
    case LeftMirrored: // the transpose
        return turned(bitmap, 90).mirrored(true, false);
    case RightMirrored: // the transverse
        return turned(bitmap, -90).mirrored(true, false);
    default:
        return bitmap;
    }
}

int OrientedImage::exifOrientation(int orientation)
{
    return orientation >= 0 && orientation < int(kExif.size()) ? kExif[std::size_t(orientation)] : 1;
}

int OrientedImage::fromExif(int exif)
{
    // Linear search, e.g. EXIF 6 is found at index 3 (Right); a value absent from the table gives
    // Up.
    for (std::size_t i = 0; i < kExif.size(); ++i) {
        if (kExif[i] == exif)
            return int(i);
    }
    return Up;
}

std::optional<QSize> ImageOperations::canvasSize(QSizeF pixels)
{
    // Rounded up so that partial pixels are covered, e.g. 100.2x50 becomes 101x50.
    const double width = std::ceil(pixels.width());
    const double height = std::ceil(pixels.height());
    // Written so that NaN fails too, and before any conversion to int.
    if (!(width >= 1 && height >= 1 && width <= kMaxCanvasPixels && height <= kMaxCanvasPixels &&
          width * height <= kMaxCanvasPixels))
        return std::nullopt;
    return QSize(int(width), int(height));
}

QImage ImageOperations::canvas(QSizeF pixels)
{
    const std::optional<QSize> size = canvasSize(pixels);
    if (!size)
        return {};
    QImage image(*size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage holds undefined pixels, and callers rely on a clear background.
    image.fill(Qt::transparent);
    return image;
}

QByteArray ImageOperations::jpeg(const OrientedImage &image, float quality)
{
    QByteArray data;
    if (image.isNull())
        return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Rounded: 0.8f * 100 truncates to 79.
    image.upright().save(&buffer, "JPG", int(std::lround(double(quality) * 100.0)));
    return data;
}

ImageOperations::Result ImageOperations::stretched(const OrientedImage &image, QSizeF size, qreal scale)
{
    if (!usable(image) || !hasArea(size) || scale <= 0)
        return std::nullopt;
    return painted(size, scale, [&](QPainter &painter) {
        painter.drawImage(QRectF(QPointF(0, 0), size), image.upright());
    });
}

namespace {

// Draws the image at the larger of the two factors into target, centred along the other direction.
ImageOperations::Result proportional(const OrientedImage &image, QSizeF target)
{
    const QSizeF size = image.size();
    if (!usable(image) || !hasArea(target))
        return std::nullopt;
    QRectF drawn(QPointF(0, 0), target);
    // Equal sizes skip scaling, so the image is drawn at the origin with no offset.
    if (size != target) {
        const qreal fw = target.width() / size.width();
        const qreal fh = target.height() / size.height();
        // Example: a 100x50 image into a 60x60 target gives fw 0.6, fh 1.2 and f 1.2, so drawn is
        // 120x60. Since fw < fh, it moves left by (60 - 120) / 2 = -30, cutting 30 from each side.
        const qreal f = qMax(fw, fh);
        drawn.setSize(size * f);
        if (fw > fh)
            drawn.moveTop((target.height() - size.height() * f) * 0.5);
        else if (fw < fh)
            drawn.moveLeft((target.width() - size.width() * f) * 0.5);
    }
    return painted(target, 1.0, [&](QPainter &painter) { painter.drawImage(drawn, image.upright()); });
}

} // namespace

ImageOperations::Result ImageOperations::aspectFilled(const OrientedImage &image, QSizeF target)
{
    return proportional(image, target);
}

ImageOperations::Result ImageOperations::scaledToWidth(const OrientedImage &image, qreal width)
{
    if (!usable(image) || width <= 0)
        return std::nullopt;
    const QSizeF size = image.size();
    // The height keeps the aspect ratio, e.g. 200x100 points to width 50 gives 50x25.
    // proportional() then scales evenly and cuts nothing.
    return proportional(image, QSizeF(width, size.height() / (size.width() / width)));
}

ImageOperations::Result ImageOperations::scaledToHeight(const OrientedImage &image, qreal height)
{
    if (!usable(image) || height <= 0)
        return std::nullopt;
    const QSizeF size = image.size();
    return proportional(image, QSizeF(size.width() / size.height() * height, height));
}

ImageOperations::Result ImageOperations::thumbnail(const OrientedImage &image, QSizeF target, qreal scale)
{
    // Both sides zero returns the image as it is, before any check.
    if (target.width() == 0 && target.height() == 0)
        return image;
    const QSizeF size = image.size();
    // A target larger in both directions returns the image rather than enlarging it. A target
    // larger in only one direction still scales.
    if (!image.isNull() && target.width() > size.width() && target.height() > size.height())
        return image;
    if (!usable(image) || !hasArea(target) || scale <= 0)
        return std::nullopt;
    // The larger factor makes the image cover the target. The negative offset splits the excess
    // evenly, and the clip cuts it off.
    const qreal f = qMax(target.width() / size.width(), target.height() / size.height());
    const QSizeF drawn = size * f;
    return painted(target, scale, [&](QPainter &painter) {
        painter.setClipRect(QRectF(QPointF(0, 0), target));
        painter.drawImage(
            QRectF(QPointF((target.width() - drawn.width()) * 0.5, (target.height() - drawn.height()) * 0.5),
                   drawn),
            image.upright());
    });
}

ImageOperations::Result ImageOperations::cropOverScreen(const OrientedImage &image, QSizeF screen,
                                                        const QRectF &rect)
{
    // The screen is drawn at twice its point size, so rect (in points) is doubled before cutting.
    constexpr qreal kScale = 2.0;
    if (!usable(image) || !hasArea(screen))
        return std::nullopt;
    QImage full = canvas(screen * kScale);
    if (full.isNull())
        return std::nullopt;
    // Cut to the bitmap while still in floating point: a rectangle far outside (or not a number) never
    // reaches the conversion to whole pixels.
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()))
        return std::nullopt;
    const QRectF wanted(rect.topLeft() * kScale, rect.size() * kScale);
    // Example: screen 100x200 gives a 200x400 canvas, and rect (10, 10, 50, 50) becomes (20, 20,
    // 100, 100). A rect partly outside is trimmed to the canvas.
    const QRectF inside = wanted & QRectF(full.rect());
    if (!inside.isValid() || inside.isEmpty())
        return std::nullopt;
    // toAlignedRect() rounds outwards to whole pixels, which can step past the edge, so the result
    // is intersected again.
    const QRect cut = inside.toAlignedRect() & full.rect();
    if (cut.isEmpty())
        return std::nullopt;
    QPainter painter(&full);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), screen * kScale), image.upright());
    painter.end();
    return OrientedImage{full.copy(cut), OrientedImage::Up, 1.0};
}

ImageOperations::Result ImageOperations::rotated(const OrientedImage &image, int orientation)
{
    if (!usable(image))
        return std::nullopt;
    // The bitmap as it is stored, drawn at the image's size in points, then turned.
    QImage drawn = canvas(image.size());
    if (drawn.isNull())
        return std::nullopt;
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The stored bitmap, not upright(), is drawn; orientation reaches the canvas only through
    // size().
    painter.drawImage(QRectF(drawn.rect()), image.bitmap);
    painter.end();
    switch (orientation) {
    case OrientedImage::Down:
        drawn = turned(drawn, 180);
        break;
    case OrientedImage::Left:
        drawn = turned(drawn, -90);
        break;
    case OrientedImage::Right:
        drawn = turned(drawn, 90);
        break;
    default:
        break;
    }
    return OrientedImage{drawn, OrientedImage::Up, 1.0};
}

ImageOperations::Result ImageOperations::fixOrientation(const OrientedImage &image)
{
    // Returned before usable(), so an upright image comes back even when null or of no area.
    if (image.orientation == OrientedImage::Up)
        return image;
    if (!usable(image))
        return std::nullopt;
    const QSizeF size = image.size();
    // Truncated to whole points, e.g. 10.7x20.3 becomes 10x20, so a side below one point gives
    // nothing.
    const QSizeF whole(std::trunc(size.width()), std::trunc(size.height()));
    if (!hasArea(whole))
        return std::nullopt;
    return painted(whole, 1.0, [&](QPainter &painter) {
        painter.drawImage(QRectF(QPointF(0, 0), whole), image.upright());
    });
}

ImageOperations::Result ImageOperations::withAlpha(const OrientedImage &image, qreal alpha, qreal scale)
{
    if (!usable(image) || scale <= 0)
        return std::nullopt;
    const QSizeF size = image.size();
    return painted(size, scale, [&](QPainter &painter) {
        // Multiplied over a clear bitmap, which leaves the image at the alpha.
        painter.setOpacity(qBound(0.0, alpha, 1.0));
        painter.drawImage(QRectF(QPointF(0, 0), size), image.bitmap);
    });
}

ImageOperations::Result ImageOperations::coveredWith(const OrientedImage &image, const QColor &color)
{
    if (!usable(image))
        return std::nullopt;
    const QSizeF size = image.size();
    return painted(size, image.scale, [&](QPainter &painter) {
        painter.drawImage(QRectF(QPointF(0, 0), size), image.upright());
        // fillRect blends the colour by its alpha, so a translucent colour tints the image.
        painter.fillRect(QRectF(QPointF(0, 0), size), color);
    });
}

ImageOperations::Result ImageOperations::nearBlackToTransparent(const OrientedImage &image)
{
    if (!usable(image))
        return std::nullopt;
    const QSizeF points = image.size();
    const std::optional<QSize> size =
        canvasSize(QSizeF(std::trunc(points.width()), std::trunc(points.height())));
    if (!size)
        return std::nullopt;
    // Drawn without alpha: what the image leaves clear is black, and so becomes transparent too.
    QImage drawn(*size, QImage::Format_RGB32);
    if (drawn.isNull())
        return std::nullopt;
    // RGB32 has no alpha, so whatever the image leaves clear blends onto this black.
    drawn.fill(Qt::black);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(drawn.rect()), image.upright());
    painter.end();
    QImage out = drawn.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            // E.g. (2, 3, 1) gets alpha 0 and (4, 0, 0) gets alpha 255; the colour channels stay
            // as drawn.
            const bool nearBlack = qRed(p) <= 3 && qGreen(p) <= 3 && qBlue(p) <= 3;
            // ARGB32 is not premultiplied, so changing the alpha alone keeps the colour values
            // valid.
            line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), nearBlack ? 0 : 255);
        }
    }
    return OrientedImage{out, OrientedImage::Up, 1.0};
}
