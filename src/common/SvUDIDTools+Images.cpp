// The utility class's image operations: thin calls into the platform's image operations, at the
// device's scale where the drawing asks for it.

#include "common/SvUDIDTools.h"

#include "platform/system/Device.h"
#include "platform/system/VideoFrame.h"

#include <cmath>

QByteArray SvUDIDTools::compressOriginalImage(const OrientedImage &image, double maxKBytes)
{
    // The first encoding is at full quality; a result already within maxKBytes (1000 bytes each)
    // is returned as it is.
    QByteArray data = ImageOperations::jpeg(image, 1.0f);
    double size = double(data.size()) / 1000.0;
    // Single precision, as the steps are counted: 0.8, 0.7 ... 0.2 and just under 0.1.
    float quality = 0.9f;
    // Take 1500 KB at quality 1.0 with a limit of 800: 0.8 gives 900 and 0.7 gives 700, so the 0.7
    // data is returned. Once the lowest step is reached, the result may still be over the limit.
    while (size > maxKBytes && quality > 0.1f) {
        quality -= 0.1f;
        data = ImageOperations::jpeg(image, quality);
        const double smaller = double(data.size()) / 1000.0;
        // An unchanged size means a lower quality no longer shrinks the data, so trying further is
        // pointless.
        if (smaller == size)
            break;
        size = smaller;
    }
    return data;
}

SvUDIDTools::ImageResult SvUDIDTools::imageCompressWithSimple(const OrientedImage &image, QSizeF size)
{
    return ImageOperations::stretched(image, size);
}

SvUDIDTools::ImageResult SvUDIDTools::imageCompressForWidth(const OrientedImage &image, qreal targetWidth)
{
    return ImageOperations::scaledToWidth(image, targetWidth);
}

SvUDIDTools::ImageResult SvUDIDTools::imageCompressForHeight(const OrientedImage &image, qreal targetheight)
{
    return ImageOperations::scaledToHeight(image, targetheight);
}

SvUDIDTools::ImageResult SvUDIDTools::getThumbnailWithTargetSize(const OrientedImage &image, QSizeF tsize)
{
    // The target size is in points, drawn at the device's screen scale.
    return ImageOperations::thumbnail(image, tsize, Screen::scale());
}

SvUDIDTools::ImageResult SvUDIDTools::cropImage(const OrientedImage &image, const QRectF &cropSize)
{
    // The crop rectangle is measured against the screen's size, not the image's.
    return ImageOperations::cropOverScreen(image, Screen::bounds().size(), cropSize);
}

SvUDIDTools::ImageResult SvUDIDTools::image(const OrientedImage &image, int rotation)
{
    return ImageOperations::rotated(image, rotation);
}

SvUDIDTools::ImageResult SvUDIDTools::fixOrientation(const OrientedImage &image)
{
    return ImageOperations::fixOrientation(image);
}

SvUDIDTools::ImageResult SvUDIDTools::imageByApplyingAlpha(qreal alpha, const OrientedImage &image)
{
    return ImageOperations::withAlpha(image, alpha, Screen::scale());
}

SvUDIDTools::ImageResult SvUDIDTools::image(const OrientedImage &image, const QColor &withColor)
{
    return ImageOperations::coveredWith(image, withColor);
}

SvUDIDTools::ImageResult SvUDIDTools::imageToTransparent(const OrientedImage &image)
{
    return ImageOperations::nearBlackToTransparent(image);
}

SvUDIDTools::ImageResult SvUDIDTools::thumbnailImageForVideo(const QUrl &videoURL, double atTime)
{
    // 2^63 and beyond have no 64-bit count (NaN fails the test too).
    if (!(atTime >= 0 && atTime < 9223372036854775808.0))
        return std::nullopt;
    // The time counts sixtieths of a second.
    const QImage frame = VideoFrame::frameAt(videoURL, qint64(atTime), 60);
    if (frame.isNull())
        return std::nullopt;
    // The frame is taken as upright at scale 1.
    return OrientedImage{frame, OrientedImage::Up, 1.0};
}
