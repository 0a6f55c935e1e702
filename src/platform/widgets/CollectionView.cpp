/*
 * reloadData asks the data source for the item count, then for each item's cell and size,
 * reparents the cells and keeps the sizes in item order. layoutCells then hands those sizes and
 * the view's width to the flow layout and places each cell at the frame with the same index.
 * Resizing stretches the background view over the whole view and lays the cells out again.
 */
#include "platform/widgets/CollectionView.h"

#include "platform/widgets/View.h"

#include <QResizeEvent>

QList<QRectF> CollectionViewFlowLayout::baseLayout(const QList<QSizeF> &sizes, qreal contentWidth) const
{
    QList<QRectF> frames;
    frames.reserve(sizes.size());
    const qreal left = sectionInset.left();
    // Example: a width of 320 with left and right insets of 10 leaves 300 for items.
    const qreal available = contentWidth - sectionInset.left() - sectionInset.right();
    qreal top = sectionInset.top();
    qsizetype index = 0;
    while (index < sizes.size()) {
        // The items of this row: at least one, then as many as fit with the minimum spacing.
        qsizetype end = index + 1;
        qreal used = sizes[index].width();
        // Fitting uses the minimum spacing, and the spacing actually applied is worked out below.
        // An item wider than the available room still takes a row of its own.
        while (end < sizes.size() && used + minimumInteritemSpacing + sizes[end].width() <= available) {
            used += minimumInteritemSpacing + sizes[end].width();
            ++end;
        }
        const qsizetype count = end - index;
        qreal rowHeight = 0;
        qreal itemsWidth = 0;
        for (qsizetype i = index; i < end; ++i) {
            rowHeight = qMax(rowHeight, sizes[i].height());
            itemsWidth += sizes[i].width();
        }
        // Example: three 80-wide items in 300 leave 60, so 30 goes between each pair, and the last
        // item ends exactly at the right inset.
        const qreal spacing = count > 1 ? (available - itemsWidth) / qreal(count - 1) : 0;
        qreal x = left;
        for (qsizetype i = index; i < end; ++i) {
            const QSizeF size = sizes[i];
            // An item shorter than the row is centred vertically within the row's height.
            frames.append(QRectF(QPointF(x, top + (rowHeight - size.height()) / 2), size));
            x += size.width() + spacing;
        }
        top += rowHeight + minimumLineSpacing;
        index = end;
    }
    return frames;
}

QList<QRectF> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRectF &rect,
                                                                          const QList<QSizeF> &sizes,
                                                                          qreal contentWidth) const
{
    // The view does not scroll: the rectangle asked for is always its whole content.
    Q_UNUSED(rect);
    return baseLayout(sizes, contentWidth);
}

QSizeF CollectionViewDataSource::sizeForItemAtIndexPath(CollectionView *collectionView, int item)
{
    Q_UNUSED(item);
    return collectionView->collectionViewLayout()->itemSize;
}

CollectionView::CollectionView(std::unique_ptr<CollectionViewFlowLayout> layout, QWidget *parent)
    : QWidget(parent), m_layout(layout ? std::move(layout) : std::make_unique<CollectionViewFlowLayout>())
{
}

CollectionView::~CollectionView() = default;

void CollectionView::reloadData()
{
    qDeleteAll(m_cells);
    m_cells.clear();
    m_sizes.clear();
    // A negative count is taken as zero, and without a data source the view is empty.
    const int count = m_dataSource ? qMax(0, m_dataSource->numberOfItems(this)) : 0;
    for (int item = 0; item < count; ++item) {
        QWidget *cell = m_dataSource->cellForItemAtIndexPath(this, item);
        // A null cell is replaced by an empty widget so that cell indices stay in step with the
        // sizes and frames.
        if (!cell)
            cell = new QWidget;
        cell->setParent(this);
        m_cells.append(cell);
        m_sizes.append(m_dataSource->sizeForItemAtIndexPath(this, item));
    }
    layoutCells();
}

QWidget *CollectionView::cellForItemAtIndexPath(int item) const
{
    return item >= 0 && item < m_cells.size() ? m_cells[item] : nullptr;
}

void CollectionView::setBackgroundView(QWidget *view)
{
    replaceBackgroundView(m_background, view, this);
}

void CollectionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_background)
        m_background->setGeometry(rect());
    layoutCells();
}

void CollectionView::layoutCells()
{
    const QList<QRectF> frames = m_layout->layoutAttributesForElementsInRect(rect(), m_sizes, contentWidth());
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        // If a layout returns fewer frames than there are cells, the remaining cells get an empty
        // frame.
        const QRectF frame = i < frames.size() ? frames[i] : QRectF();
        m_cells[i]->setGeometry(frame.toRect());
        m_cells[i]->show();
    }
}
