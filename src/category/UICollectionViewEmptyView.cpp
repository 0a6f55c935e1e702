/*
 * Shows or removes an empty-state message as a collection view's background view, choosing by the
 * row count the caller passes in.
 */
#include "category/UICollectionViewEmptyView.h"

#include "category/UILabelExtension.h"
#include "platform/widgets/CollectionView.h"
#include "platform/widgets/Font.h"

#include <QLabel>

void UICollectionViewEmptyView::CollectionDisplayWitMsg(CollectionView *collectionView,
                                                        const QString &message, unsigned rowCount)
{
    if (!collectionView)
        return;
    // Any non-zero count only clears the background view, and no label is built.
    if (rowCount != 0) {
        collectionView->setBackgroundView(nullptr);
        return;
    }
    // A new label is made on each call with zero rows and handed to setBackgroundView.
    QLabel *label = UILabelExtension::labelWithText(message, Font::preferredBodyFont(), Qt::white);
    label->setObjectName(QStringLiteral("emptyMessageLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->adjustSize();
    // As a background view it then fills the collection view, its text in the middle.
    collectionView->setBackgroundView(label);
}
