#include "category/UICollectionViewEmptyView.h"

#include "platform/widgets/CollectionView.h"
#include "platform/widgets/Font.h"

#include <QLabel>

void UICollectionViewEmptyView::CollectionDisplayWitMsg(CollectionView *collectionView,
                                                        const QString &message, unsigned rowCount)
{
    if (!collectionView)
        return;
    if (rowCount != 0) {
        collectionView->setBackgroundView(nullptr);
        return;
    }
    auto *label = new QLabel(message);
    label->setObjectName(QStringLiteral("emptyMessageLabel"));
    label->setFont(Font::preferredBodyFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    label->adjustSize();
    // As a background view it then fills the collection view, its text in the middle.
    collectionView->setBackgroundView(label);
}
