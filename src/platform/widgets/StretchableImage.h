#pragma once

#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// An image that stretches like the mobile platform's cap-inset images: the corners keep their size,
// the edges stretch along their length and the middle fills the rest (a nine-patch). Without caps the
// whole image stretches. Caps are in points, as is the image's size (its device pixel ratio is its
// scale).
// Thread-safe (a value; drawing needs only the painter's thread).
struct StretchableImage
{
    QImage image;
    QMarginsF capInsets; // left, top, right, bottom in points

    [[nodiscard]] bool isNull() const { return image.isNull(); }
    [[nodiscard]] QSizeF size() const;

    // The platform's left-cap-width / top-cap-height form: the right and bottom caps take what is left
    // beside the one point that stretches.
    [[nodiscard]] static StretchableImage withCaps(const QImage &image, int leftCapWidth, int topCapHeight);

    // Draws the image over the target rectangle (in the painter's points).
    void draw(QPainter &painter, const QRectF &target) const;
};
