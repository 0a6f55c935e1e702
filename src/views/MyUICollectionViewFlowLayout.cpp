/*
 * Post-processes the base flow layout: the base places the items, then packedLeft slides each one
 * left against its neighbour in the same row.
 */
#include "views/MyUICollectionViewFlowLayout.h"

#include <cmath>

QList<QRectF> MyUICollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRectF &rect,
                                                                              const QList<QSizeF> &sizes,
                                                                              qreal contentWidth) const
{
    return packedLeft(CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect, sizes, contentWidth),
                      contentWidth);
}

QList<QRectF> MyUICollectionViewFlowLayout::packedLeft(QList<QRectF> frames, qreal contentWidth)
{
    for (qsizetype i = 1; i < frames.size(); ++i) {
        const QRectF previous = frames[i - 1];
        // Rows are told apart by vertical centres; adding 1 to both keeps qFuzzyCompare usable at
        // a centre of 0.
        QRectF &frame = frames[i];
        // Only within a row: the first item of the next row keeps its place at the row's start.
        if (!qFuzzyCompare(frame.center().y() + 1, previous.center().y() + 1))
            continue;
        // The previous frame has already moved, so items chain. Example: a frame ending at 60.7
        // puts the next at 60, and a 40-wide one moves there only if 100 is under contentWidth.
        const qreal x = std::trunc(previous.right());
        if (x + frame.width() < contentWidth)
            frame.moveLeft(x);
    }
    return frames;
}
