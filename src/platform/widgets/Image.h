#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

// Images of the application's resources by asset name ("logbag", "a01.jpg").
// Main thread.
class Image final
{
public:
    // The image at the screen's scale (its device pixel ratio set), or a null image when no asset has
    // the name. Vector artwork is drawn at its natural size in points.
    [[nodiscard]] static QImage named(const QString &name);
    // The size in points.
    [[nodiscard]] static QSizeF pointSize(const QImage &image);
};
