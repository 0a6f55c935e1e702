#pragma once

#include <QString>

class CollectionView;

// The empty-state message of a collection view.
// Main thread.
class UICollectionViewEmptyView final
{
public:
    // With no rows, a centred white label with the message in the body font becomes the collection
    // view's background view; with any rows the background view goes.
    static void CollectionDisplayWitMsg(CollectionView *collectionView, const QString &message,
                                        unsigned rowCount);

    UICollectionViewEmptyView() = delete;
};
