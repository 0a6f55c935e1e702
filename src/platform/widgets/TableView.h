#pragma once

#include "platform/input/DragVelocity.h"
#include "platform/widgets/EmptyDataSet.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVariantAnimation;
class TableView;

// A row of a table view. Made by the table's data source with a reuse identifier; once the row
// scrolls out of view the table keeps the cell and hands it out again through
// dequeueReusableCellWithIdentifier. Subclasses build their content in the constructor and place
// it in layoutSubviews, which runs whenever the cell is resized and each time the table puts the cell
// on a row (its content may have changed).
// Main thread.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    enum CellStyle
    {
        Default
    };

    static constexpr int kDeselectMs = 250;

    TableViewCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    [[nodiscard]] QString reuseIdentifier() const { return m_reuseIdentifier; }
    [[nodiscard]] CellStyle style() const { return m_style; }

    [[nodiscard]] bool isSelected() const { return m_selected; }
    // A selected cell is drawn with the grey selection background; animated deselection fades it.
    virtual void setSelected(bool selected, bool animated);

    void setBackgroundColor(const QColor &color);
    [[nodiscard]] QColor backgroundColor() const { return m_background; }

    // Called before the table hands the cell out again for another row.
    virtual void prepareForReuse() {}
    virtual void layoutSubviews() {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TableView;

    QString m_reuseIdentifier;
    CellStyle m_style = Default;
    bool m_selected = false;
    qreal m_selectionAlpha = 0; // 0..1 of the selection background
    QColor m_background = Qt::white;
    QPointer<QVariantAnimation> m_fade; // owned; gone once finished
    bool m_drawsSeparator = false;      // set by the table from its separator style
};

// Where a table view gets its rows: their number and the cell of a row. The table asks only for the
// rows in view.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    [[nodiscard]] virtual int numberOfRows(TableView *tableView) = 0;
    // A cell from dequeueReusableCellWithIdentifier, or a new one (the table takes it).
    [[nodiscard]] virtual TableViewCell *cellForRowAtIndexPath(TableView *tableView, int row) = 0;
};

// What a table view asks and tells about its rows beyond their content.
class TableViewDelegate
{
public:
    virtual ~TableViewDelegate() = default;
    // Asked for every row at each reload; the table's rowHeight unless overridden.
    [[nodiscard]] virtual qreal heightForRowAtIndexPath(TableView *tableView, int row);
    // A row was tapped (pressed and released without scrolling).
    virtual void didSelectRowAtIndexPath(TableView *tableView, int row)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(row);
    }
};

// A list of rows in one section, in a scroll area. Cell widgets exist only for the rows in view and
// are reused by reuse identifier as rows scroll in and out, so a list of 10,000 rows costs what the
// screen shows. A finger or the mouse drags the list and a fling decelerates; the wheel scrolls. It
// draws no scroll indicators, and separator lines between the rows only when its separator style asks
// for them (none by default). A background view, when given, fills the list behind its rows. The
// pull-to-refresh header and load-more footer are put on it with attachTo(); the empty-state overlay shows
// while it has no rows and its source allows. The data source, delegate and empty-state source are owned
// elsewhere and must outlive the table or be cleared before they go. Main thread.
class TableView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr qreal kDefaultRowHeight = 44.0;
    static constexpr qreal kTapSlop = 8.0; // movement that turns a press into a drag
    static constexpr int kDecelerationMs = 400;
    static constexpr QRgb kSelectionColor = 0xffd9d9d9;
    static constexpr QRgb kSeparatorColor = 0xffc8c7cc;
    static constexpr qreal kSeparatorInset = 15.0; // from the row's left edge

    enum SeparatorStyle
    {
        SeparatorStyleNone = 0,
        SeparatorStyleSingleLine = 1
    };

    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource *dataSource) { m_dataSource = dataSource; }
    void setDelegate(TableViewDelegate *delegate) { m_delegate = delegate; }
    void setEmptyDataSetSource(EmptyDataSetSource *source) { m_emptySource = source; }

    [[nodiscard]] qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height) { m_rowHeight = height; }
    void setBackgroundColor(const QColor &color);
    [[nodiscard]] QColor backgroundColor() const { return m_background; }

    [[nodiscard]] SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);

    // Takes the view and lays it behind the rows, as large as the list; the one before goes. Null
    // removes it.
    void setBackgroundView(QWidget *view);
    [[nodiscard]] QWidget *backgroundView() const { return m_backgroundView; }

    // Asks the data source for the number of rows and the delegate for their heights, then for the
    // cells of the rows in view; asks the empty-state source again.
    void reloadData();

    // A cell with the identifier that no row in view uses, or null.
    [[nodiscard]] TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);

    [[nodiscard]] int numberOfRows() const { return int(m_offsets.size()) - 1; }
    // The cell showing the row, or null when the row is not in view.
    [[nodiscard]] TableViewCell *cellForRowAtIndexPath(int row) const;
    [[nodiscard]] QList<TableViewCell *> visibleCells() const;
    // The row at a point of the viewport, or -1.
    [[nodiscard]] int indexPathForRowAtPoint(QPointF viewportPoint) const;
    // The row's rectangle in content coordinates.
    [[nodiscard]] QRectF rectForRowAtIndexPath(int row) const;
    [[nodiscard]] qreal contentHeight() const;

    [[nodiscard]] qreal contentOffset() const;
    void setContentOffset(qreal y);

    [[nodiscard]] int indexPathForSelectedRow() const { return m_selectedRow; }
    void selectRowAtIndexPath(int row);
    void deselectRowAtIndexPath(int row, bool animated);

    // Cell widgets the data source has made so far (reused ones are not counted again).
    [[nodiscard]] int cellsMade() const { return m_cellsMade; }
    [[nodiscard]] EmptyDataSetView *emptyDataSetView() const { return m_emptyView; }

Q_SIGNALS:
    void didScroll();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void updateScrollRange();
    void layoutCells();
    void recycle(int row);
    void updateEmptyDataSet();
    void stopFling();

    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    EmptyDataSetSource *m_emptySource = nullptr;
    qreal m_rowHeight = kDefaultRowHeight;
    QColor m_background = Qt::white;
    SeparatorStyle m_separatorStyle = SeparatorStyleNone;
    QPointer<QWidget> m_backgroundView; // a child of the viewport

    QList<qreal> m_offsets{0};            // top of each row in content coordinates, then the content height
    QMap<int, TableViewCell *> m_visible; // row -> cell, children of the viewport
    QHash<QString, QList<TableViewCell *>> m_reusable; // hidden cells waiting for a row
    int m_cellsMade = 0;
    int m_selectedRow = -1;
    EmptyDataSetView *m_emptyView = nullptr;

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    qreal m_pressOffset = 0;
    DragVelocity m_velocity;             // of the offset, along y
    QPointer<QVariantAnimation> m_fling; // owned; gone once finished
};
