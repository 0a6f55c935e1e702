#pragma once

#include "platform/system/ImageOperations.h"
#include "platform/widgets/StretchableImage.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <optional>

class QWidget;

// Image operations of the application: named and stretchable assets, the ellipse cut, fill-and-cut,
// a view's snapshot, a round image in a coloured ring, stretching and turning upright. A missing asset
// or an image of no size gives no image.
// Main thread (the assets and the screen's scale are the GUI thread's).
class UIImageExtension final
{
public:
    using Result = ImageOperations::Result;

    [[nodiscard]] static Result imageWithName(const QString &name);
    // The asset stretching from its middle.
    [[nodiscard]] static std::optional<StretchableImage> resizedImage(const QString &name);
    // Left cap = whole part of width x left, top cap = whole part of height x top (points).
    [[nodiscard]] static std::optional<StretchableImage> resizedImage(const QString &name, qreal left,
                                                                      qreal top);
    // The image cut to the ellipse inscribed in its bounds, at the screen's scale.
    [[nodiscard]] static Result clipImage(const OrientedImage &image);
    // Filled into the size, centred and cut, at scale 1.
    [[nodiscard]] static Result imageByScalingAndCroppingForSize(const OrientedImage &image, QSizeF size);
    // What the view and its subviews show, at the view's size and the screen's scale.
    [[nodiscard]] static Result renderView(QWidget *view);
    // The asset drawn inside a ring of the colour, bordersW wide, at the screen's scale.
    [[nodiscard]] static Result clipWithImageName(const QString &name, qreal bordersW,
                                                  const QColor &borderColor);
    // Stretched to exactly the size, at the screen's scale, on a clear background.
    [[nodiscard]] static Result imagetosize(const OrientedImage &image, QSizeF size);
    // Redrawn upright; the image itself when it is upright already.
    [[nodiscard]] static Result fixOrientation(const OrientedImage &image);

    UIImageExtension() = delete;
};
