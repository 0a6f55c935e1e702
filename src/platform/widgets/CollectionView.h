#pragma once

#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <memory>

class CollectionView;

// Places the items of a collection view in rows, left to right and top to bottom: as many items as
// fit the content width (with at least minimumInteritemSpacing between them) share a row, the room
// left over is spread evenly between them, and a row with one item keeps it at the left inset. Items
// of one row are centred on the row's middle; rows are minimumLineSpacing apart.
// Main thread.
class CollectionViewFlowLayout
{
public:
    virtual ~CollectionViewFlowLayout() = default;

    QSizeF itemSize{50, 50}; // for items whose data source gives no size
    qreal minimumInteritemSpacing = 10;
    qreal minimumLineSpacing = 10;
    QMarginsF sectionInset;

    // The frame of each item, in item order, for items of the sizes in a view of the content width.
    [[nodiscard]] QList<QRectF> baseLayout(const QList<QSizeF> &sizes, qreal contentWidth) const;
    // What the collection view places: the frame of every item in the rectangle (the view does not
    // scroll, so that is every item), in item order. Subclasses adjust the base layout's frames here.
    [[nodiscard]] virtual QList<QRectF> layoutAttributesForElementsInRect(const QRectF &rect,
                                                                          const QList<QSizeF> &sizes,
                                                                          qreal contentWidth) const;
};

// Where a collection view gets its items: their number, the cell of an item and its size.
class CollectionViewDataSource
{
public:
    virtual ~CollectionViewDataSource() = default;
    [[nodiscard]] virtual int numberOfItems(CollectionView *collectionView) = 0;
    // A new cell widget for the item (the collection view takes it).
    [[nodiscard]] virtual QWidget *cellForItemAtIndexPath(CollectionView *collectionView, int item) = 0;
    // The layout's itemSize unless overridden.
    [[nodiscard]] virtual QSizeF sizeForItemAtIndexPath(CollectionView *collectionView, int item);
};

// A grid of item cells placed by a flow layout over an optional background view that fills the view
// behind them. It does not scroll. The data source is owned elsewhere and must outlive the view or be
// cleared before it goes.
// Main thread.
class CollectionView final : public QWidget
{
    Q_OBJECT
public:
    explicit CollectionView(std::unique_ptr<CollectionViewFlowLayout> layout, QWidget *parent = nullptr);
    ~CollectionView() override;

    void setDataSource(CollectionViewDataSource *dataSource) { m_dataSource = dataSource; }
    [[nodiscard]] CollectionViewFlowLayout *collectionViewLayout() const { return m_layout.get(); }

    // Makes the cells again and places them.
    void reloadData();
    [[nodiscard]] int numberOfItems() const { return int(m_cells.size()); }
    [[nodiscard]] QWidget *cellForItemAtIndexPath(int item) const;
    // The width the layout fills: the view's width.
    [[nodiscard]] qreal contentWidth() const { return width(); }

    // Takes the view, fills the collection view with it behind the cells; the one before goes. Null
    // removes it.
    void setBackgroundView(QWidget *view);
    [[nodiscard]] QWidget *backgroundView() const { return m_background; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCells();

    std::unique_ptr<CollectionViewFlowLayout> m_layout;
    CollectionViewDataSource *m_dataSource = nullptr;
    QList<QWidget *> m_cells; // children
    QList<QSizeF> m_sizes;
    QPointer<QWidget> m_background; // a child
};
