#pragma once

#include "platform/widgets/CollectionView.h"

// A flow layout that packs the items of each row to the left with no gap between them.
// Main thread (the packing itself is a pure function).
class MyUICollectionViewFlowLayout final : public CollectionViewFlowLayout
{
public:
    [[nodiscard]] QList<QRectF> layoutAttributesForElementsInRect(const QRectF &rect,
                                                                  const QList<QSizeF> &sizes,
                                                                  qreal contentWidth) const override;

    // Each frame after the first moves to the right edge of the one before it (as already moved, cut
    // to a whole number) when it still ends short of the content width there. A frame that starts a
    // new row (its vertical middle differs from the one before) stays where it is, and so does one
    // that would not fit.
    [[nodiscard]] static QList<QRectF> packedLeft(QList<QRectF> frames, qreal contentWidth);
};
