/*
 * Keeps widgets only for the rows in view. reloadData builds m_offsets, a running sum of row
 * heights taken from the data source and delegate. layoutCells binary-searches m_offsets for the
 * rows that overlap the viewport, moves cells outside that range into m_reusable, and asks the
 * data source for cells of newly visible rows. The hidden vertical scroll bar holds the content
 * offset, so dragging, flinging, the wheel and setContentOffset all go through its value change,
 * which lays the cells out again and emits didScroll. Selection is kept as a row index and applied
 * to whichever cell shows that row.
 */
#include "platform/widgets/TableView.h"

#include "platform/widgets/View.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

TableViewCell::TableViewCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier), m_style(style)
{
    // A scroll area's viewport has the Base background role, whose text role (Text) its children
    // would take over: labels in a cell draw in their WindowText colour, as anywhere else.
    setBackgroundRole(QPalette::Window);
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    // Stopping the running fade first keeps two animations from writing m_selectionAlpha at once;
    // the QPointer clears itself once the old one is deleted.
    if (m_fade) {
        m_fade->stop();
        m_fade->deleteLater();
    }
    m_selected = selected;
    const qreal target = selected ? 1.0 : 0.0;
    // qFuzzyCompare cannot compare against zero, hence the +1 on both sides. An alpha already at
    // its target, such as 0 when deselecting an unhighlighted cell, needs no animation.
    if (!animated || qFuzzyCompare(m_selectionAlpha + 1, target + 1)) {
        m_selectionAlpha = target;
        update();
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(m_selectionAlpha);
    fade->setEndValue(target);
    fade->setDuration(kDeselectMs);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_selectionAlpha = value.toReal();
        update();
    });
    // The fade deletes itself when done, which leaves m_fade null.
    connect(fade, &QVariantAnimation::finished, fade, &QObject::deleteLater);
    m_fade = fade;
    fade->start();
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void TableViewCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // The grey overlay is drawn over the background at m_selectionAlpha, so a fade from 1 to 0
    // thins it out over kDeselectMs.
    if (m_selectionAlpha > 0) {
        QColor selection = QColor::fromRgba(TableView::kSelectionColor);
        selection.setAlphaF(float(m_selectionAlpha));
        painter.fillRect(rect(), selection);
    }
    // A one-point line along the bottom edge starting kSeparatorInset in, so a 320-wide cell gets
    // a line from x 15 that is 305 wide.
    if (m_drawsSeparator) {
        painter.fillRect(
            QRectF(TableView::kSeparatorInset, height() - 1, width() - TableView::kSeparatorInset, 1),
            QColor::fromRgba(TableView::kSeparatorColor));
    }
}

qreal TableViewDelegate::heightForRowAtIndexPath(TableView *tableView, int row)
{
    Q_UNUSED(row);
    return tableView->rowHeight();
}

TableView::TableView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The scroll bars are hidden but still exist, because the vertical one stores the offset.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Touches reach the list as the mouse events made from them: one code path for both.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, false);
    viewport()->setAutoFillBackground(true);
    setBackgroundColor(m_background);
    m_emptyView = new EmptyDataSetView(viewport());
    // Each offset change, whatever caused it, places the cells for the new offset before listeners
    // hear of it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        layoutCells();
        Q_EMIT didScroll();
    });
}

TableView::~TableView() = default;

void TableView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, color);
    viewport()->setPalette(p);
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    for (TableViewCell *cell : std::as_const(m_visible)) {
        cell->m_drawsSeparator = style != SeparatorStyleNone;
        cell->update();
    }
}

void TableView::setBackgroundView(QWidget *view)
{
    replaceBackgroundView(m_backgroundView, view, viewport());
}

void TableView::reloadData()
{
    // Every cell in view is handed back and asked for again, as the rows may all have changed.
    const QList<int> shown = m_visible.keys();
    for (int row : shown)
        recycle(row);

    // A negative count from the source counts as zero rows, and so does having no source.
    const int rows = m_dataSource ? qMax(0, m_dataSource->numberOfRows(this)) : 0;
    // m_offsets holds one entry more than there are rows, and numberOfRows is read from its size.
    // Heights 44 and 60 give offsets 0, 44, 104, and a content height of 104.
    m_offsets.resize(rows + 1);
    m_offsets[0] = 0;
    for (int row = 0; row < rows; ++row) {
        const qreal height = m_delegate ? m_delegate->heightForRowAtIndexPath(this, row) : m_rowHeight;
        // Negative heights count as zero, so the offsets never decrease, which the binary searches
        // rely on.
        m_offsets[row + 1] = m_offsets[row] + qMax<qreal>(0, height);
    }
    m_selectedRow = -1; // the rows may all have changed: nothing stays selected
    // The range goes first because clamping the scroll value can already lay the cells out. The
    // explicit layoutCells covers the case where the value did not change.
    updateScrollRange();
    layoutCells();
    updateEmptyDataSet();
}

void TableView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    // For a content height of 104 in an 80-high viewport the maximum is 24. Content shorter than
    // the viewport gives 0, so no scrolling.
    const int maximum = qMax(0, int(std::ceil(contentHeight() - viewport()->height())));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(int(m_rowHeight));
    bar->setRange(0, maximum); // may move the value, which lays the cells out
}

qreal TableView::contentHeight() const
{
    return m_offsets.last();
}

qreal TableView::contentOffset() const
{
    return verticalScrollBar()->value();
}

void TableView::setContentOffset(qreal y)
{
    stopFling();
    // The scroll bar is integral, so the offset is rounded to a whole point.
    verticalScrollBar()->setValue(qRound(y));
}

QRectF TableView::rectForRowAtIndexPath(int row) const
{
    // A row out of range gives a null rectangle.
    if (row < 0 || row >= numberOfRows())
        return {};
    return {0, m_offsets[row], qreal(viewport()->width()), m_offsets[row + 1] - m_offsets[row]};
}

int TableView::indexPathForRowAtPoint(QPointF viewportPoint) const
{
    const qreal y = viewportPoint.y() + contentOffset();
    if (y < 0 || y >= contentHeight())
        return -1;
    // The last row whose top is at or above y.
    const auto it = std::upper_bound(m_offsets.cbegin(), m_offsets.cend(), y);
    // With offsets 0, 44, 104 and y = 50, upper_bound finds 104 at index 2, so row 1. The same
    // happens for y = 44, because a row owns its top edge.
    return int(it - m_offsets.cbegin()) - 1;
}

TableViewCell *TableView::cellForRowAtIndexPath(int row) const
{
    return m_visible.value(row, nullptr);
}

QList<TableViewCell *> TableView::visibleCells() const
{
    return m_visible.values();
}

TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    auto it = m_reusable.find(identifier);
    // With no pool or an empty pool the data source has to make a new cell.
    if (it == m_reusable.end() || it->isEmpty())
        return nullptr;
    TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(int row)
{
    TableViewCell *cell = m_visible.take(row);
    if (!cell)
        return;
    // The cell stays a hidden child of the viewport and is not deleted, so it can be handed out
    // again.
    cell->hide();
    m_reusable[cell->reuseIdentifier()].append(cell);
}

void TableView::layoutCells()
{
    const int rows = numberOfRows();
    const qreal top = contentOffset();
    const qreal bottom = top + viewport()->height();
    // first = rows and last = -1 is an empty range: every shown cell is recycled and none is asked
    // for.
    int first = rows;
    int last = -1;
    if (rows > 0 && viewport()->height() > 0) {
        // Leaving out the last entry (the content height) keeps first at a real row. With offsets
        // 0, 44, 104 and top 50, first is 1.
        first = int(std::upper_bound(m_offsets.cbegin(), m_offsets.cend() - 1, top) - m_offsets.cbegin()) - 1;
        first = qBound(0, first, rows - 1);
        // lower_bound finds the first row top at or below the bottom edge, and the row before it
        // is the last one in view. For top 0 and height 44 it finds 44, so last is 0: a row
        // starting exactly at the bottom edge is left out.
        last =
            int(std::lower_bound(m_offsets.cbegin(), m_offsets.cend() - 1, bottom) - m_offsets.cbegin()) - 1;
        // Bounding by first keeps the range from being inverted.
        last = qBound(first, last, rows - 1);
    }

    const QList<int> shown = m_visible.keys();
    for (int row : shown) {
        if (row < first || row > last)
            recycle(row);
    }
    // Without a data source cells are still recycled, but nothing fills the rows.
    if (!m_dataSource)
        return;
    for (int row = first; row <= last; ++row) {
        TableViewCell *cell = m_visible.value(row, nullptr);
        // A row that had no cell before this pass receives one now, and such a cell may still hold
        // layout from another row.
        const bool placed = !cell;
        if (!cell) {
            cell = m_dataSource->cellForRowAtIndexPath(this, row);
            // A null cell leaves the row empty until the next layout asks again.
            if (!cell)
                continue;
            // Dequeued cells are already children of the viewport, so only cells new to the table
            // add to m_cellsMade.
            if (cell->parentWidget() != viewport()) {
                cell->setParent(viewport());
                ++m_cellsMade;
            }
            // A cell the source made or dequeued is no longer waiting for a row.
            m_reusable[cell->reuseIdentifier()].removeOne(cell);
            m_visible.insert(row, cell);
            // Applied without animation, so a reused cell does not keep the highlight of its
            // previous row.
            cell->setSelected(row == m_selectedRow, false);
        }
        cell->m_drawsSeparator = m_separatorStyle != SeparatorStyleNone;
        const QRectF frame(0, m_offsets[row] - top, viewport()->width(), m_offsets[row + 1] - m_offsets[row]);
        const QRect rect = frame.toRect();
        if (placed && cell->geometry() == rect)
            cell->layoutSubviews(); // same size, new content: no resize would place it
        // The frame is the row's content rectangle shifted up by the offset, so scrolling 10
        // points moves every visible cell 10 points up.
        cell->setGeometry(rect);
        cell->show();
    }
    // Keeps the empty-state overlay above any cell that was just shown.
    m_emptyView->raise();
}

void TableView::updateEmptyDataSet()
{
    // Shown only with zero rows, a source, and that source's consent.
    const bool show = numberOfRows() == 0 && m_emptySource && m_emptySource->emptyDataSetShouldDisplay(this);
    if (!show) {
        m_emptyView->hide();
        return;
    }
    m_emptyView->fill(m_emptySource->imageForEmptyDataSet(this),
                      m_emptySource->descriptionForEmptyDataSet(this));
    m_emptyView->setGeometry(viewport()->rect());
    m_emptyView->show();
    m_emptyView->raise();
}

void TableView::selectRowAtIndexPath(int row)
{
    // The old cell is cleared only when the row changes and that row is in view.
    if (m_selectedRow >= 0 && m_selectedRow != row) {
        if (TableViewCell *cell = cellForRowAtIndexPath(m_selectedRow))
            cell->setSelected(false, false);
    }
    // An out-of-range row clears the selection, and cellForRowAtIndexPath(-1) then returns null.
    m_selectedRow = row >= 0 && row < numberOfRows() ? row : -1;
    if (TableViewCell *cell = cellForRowAtIndexPath(m_selectedRow))
        cell->setSelected(true, false);
}

void TableView::deselectRowAtIndexPath(int row, bool animated)
{
    // Deselecting a row that is not the selected one does nothing.
    if (row != m_selectedRow)
        return;
    m_selectedRow = -1;
    if (TableViewCell *cell = cellForRowAtIndexPath(row))
        cell->setSelected(false, animated);
}

void TableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport height changes the page step and the scroll range, and may bring rows into
    // view.
    updateScrollRange();
    layoutCells();
    m_emptyView->setGeometry(viewport()->rect());
    if (m_backgroundView)
        m_backgroundView->setGeometry(viewport()->rect());
}

bool TableView::viewportEvent(QEvent *event)
{
    // The base would hand the wheel to the (hidden) scroll bar anyway; a wheel stops a fling first.
    if (event->type() == QEvent::Wheel)
        stopFling();
    return QAbstractScrollArea::viewportEvent(event);
}

void TableView::stopFling()
{
    if (!m_fling)
        return;
    m_fling->stop();
    m_fling->deleteLater();
    m_fling = nullptr;
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    // Ignored so that other buttons reach the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    stopFling();
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position();
    // The offset at the press is kept so each move sets an absolute offset rather than adding up
    // small steps.
    m_pressOffset = contentOffset();
    // DragVelocity follows the content offset, not the finger, so its sign is already the
    // direction of scrolling.
    m_velocity.start(QPointF(0, m_pressOffset), qint64(event->timestamp()));
}

void TableView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const qreal dy = event->position().y() - m_pressPos.y();
    // Movement under kTapSlop (8 points) still counts as a tap. Once dragging starts, it continues
    // even if the finger comes back.
    if (!m_dragging && qAbs(dy) < kTapSlop)
        return;
    m_dragging = true;
    QScrollBar *bar = verticalScrollBar();
    // The content moves against the finger: from an offset of 100, a finger 30 points lower gives
    // 70, clamped to the scroll range.
    const qreal next = qBound<qreal>(bar->minimum(), m_pressOffset - dy, bar->maximum());
    m_velocity.move(QPointF(0, next), qint64(event->timestamp()));
    bar->setValue(qRound(next));
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (!m_dragging) {
        // A tap is hit-tested at the press position.
        const int row = indexPathForRowAtPoint(m_pressPos);
        if (row < 0)
            return;
        selectRowAtIndexPath(row);
        if (m_delegate)
            m_delegate->didSelectRowAtIndexPath(this, row);
        return;
    }
    m_dragging = false;
    const qreal velocity = m_velocity.atRelease(qint64(event->timestamp())).y();
    // A release slower than this threshold stops the list where it is.
    if (qAbs(velocity) < 0.05)
        return;
    QScrollBar *bar = verticalScrollBar();
    // The fling travels velocity times half of kDecelerationMs: from an offset of 100 with a
    // velocity of 2, the target is 100 + 2 × 200 = 500, clamped to the range.
    const qreal target =
        qBound<qreal>(bar->minimum(), contentOffset() + velocity * (kDecelerationMs / 2.0), bar->maximum());
    auto *fling = new QVariantAnimation(this);
    fling->setStartValue(contentOffset());
    fling->setEndValue(target);
    fling->setDuration(kDecelerationMs);
    fling->setEasingCurve(QEasingCurve::OutCubic);
    // Each step sets the scroll bar, so cells follow and didScroll fires. OutCubic makes the
    // motion slow down toward the target.
    connect(fling, &QVariantAnimation::valueChanged, this,
            [bar](const QVariant &value) { bar->setValue(qRound(value.toReal())); });
    connect(fling, &QVariantAnimation::finished, fling, &QObject::deleteLater);
    // Kept so a new press, the wheel or setContentOffset can stop it.
    m_fling = fling;
    fling->start();
}
