#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

// An image as the mobile platform holds one: a bitmap, the orientation in which it is shown and its
// scale (pixels per point). Orientation numbers are the platform's; exifOrientation() gives the usual
// EXIF value of each.
// Thread-safe (a value).
struct OrientedImage
{
    enum Orientation
    {
        Up = 0,
        Down = 1,
        Left = 2,
        Right = 3,
        UpMirrored = 4,
        DownMirrored = 5,
        LeftMirrored = 6,
        RightMirrored = 7
    };

    QImage bitmap;
    int orientation = Up;
    qreal scale = 1.0;

    // An upright image of the bitmap, its scale taken from the bitmap's device pixel ratio.
    [[nodiscard]] static OrientedImage fromImage(const QImage &image);
    // The upright bitmap with the scale as its device pixel ratio, as views draw it.
    [[nodiscard]] QImage toImage() const;

    [[nodiscard]] bool isNull() const { return bitmap.isNull(); }
    // The size in points as shown: width and height of the bitmap exchanged for the left and right
    // orientations, divided by the scale.
    [[nodiscard]] QSizeF size() const;
    // The bitmap turned and mirrored as it is shown.
    [[nodiscard]] QImage upright() const;

    // EXIF 1..8 for the orientation numbers 0..7 (up 1, down 3, left 8, right 6, up mirrored 2, down
    // mirrored 4, left mirrored 5, right mirrored 7), and back (unknown values give up).
    [[nodiscard]] static int exifOrientation(int orientation);
    [[nodiscard]] static int fromExif(int exif);
};

// The drawing operations of the utility class: scaling, cutting, turning and recolouring. Each takes
// its inputs as arguments and returns a new image (or the same one where said); none changes its
// arguments. An image or a target of no size, or of one too large for a bitmap, gives no image.
// Thread-safe (no state; QImage and QPainter off the GUI thread).
class ImageOperations final
{
public:
    using Result = std::optional<OrientedImage>;

    // The whole pixels covering the size, when a bitmap of them can be made: none for no area, for a
    // size that is not a number or infinite, and for one beyond 2^26 pixels (256 MiB).
    [[nodiscard]] static std::optional<QSize> canvasSize(QSizeF pixels);
    // A clear bitmap of canvasSize(); null when there is none.
    [[nodiscard]] static QImage canvas(QSizeF pixels);

    // JPEG of the upright image at the quality (0 to 1, rounded to whole percent).
    [[nodiscard]] static QByteArray jpeg(const OrientedImage &image, float quality);
    // The image drawn stretched to the size (in points), at the given scale (pixels per point).
    [[nodiscard]] static Result stretched(const OrientedImage &image, QSizeF size, qreal scale = 1.0);
    // The image scaled by the larger of target / size in the two directions, so that it fills the
    // target, and centred along the direction that overflows; what lies outside is cut off. Drawn
    // unchanged when it has the target's size already. Scale 1.
    [[nodiscard]] static Result aspectFilled(const OrientedImage &image, QSizeF target);
    // Scaled proportionally to the width (or the height), at scale 1.
    [[nodiscard]] static Result scaledToWidth(const OrientedImage &image, qreal width);
    [[nodiscard]] static Result scaledToHeight(const OrientedImage &image, qreal height);
    // Fills the target, centred and cut to it, at the given scale; the image itself when the target
    // is empty or larger in both directions.
    [[nodiscard]] static Result thumbnail(const OrientedImage &image, QSizeF target, qreal scale);
    // The image stretched over a screen of the size (in points) at scale 2, and the rectangle (in
    // points) cut out of that at scale 1; none when the rectangle lies outside.
    [[nodiscard]] static Result cropOverScreen(const OrientedImage &image, QSizeF screen, const QRectF &rect);
    // The bitmap turned a half turn (down), a quarter to the left (left) or to the right (right); an
    // unturned copy for any other number. Scale 1, sized by the image's size in points.
    [[nodiscard]] static Result rotated(const OrientedImage &image, int orientation);
    // Redrawn upright at scale 1; the same image when it is upright already.
    [[nodiscard]] static Result fixOrientation(const OrientedImage &image);
    // Made translucent by the alpha (0 to 1), at the given scale.
    [[nodiscard]] static Result withAlpha(const OrientedImage &image, qreal alpha, qreal scale);
    // Covered with the colour (an opaque colour hides the image).
    [[nodiscard]] static Result coveredWith(const OrientedImage &image, const QColor &color);
    // Near-black pixels (red, green and blue each 3 or less) fully transparent, every other pixel
    // opaque; one pixel a point.
    [[nodiscard]] static Result nearBlackToTransparent(const OrientedImage &image);

    ImageOperations() = delete;
};
