/*
 * Checks that TableView makes cells only for the rows on screen, reuses them by identifier, and
 * lays out rows of any height. It also covers taps against drags, flings judged by event times,
 * shrinking data, the empty-state overlay, and pull-to-refresh. Source serves as data source,
 * delegate and empty-set source, counting requests and recording selections. Shown builds a
 * 400x600 table around one Source, shows it, reloads it, and detaches the Source when destroyed.
 * Changes made to a Source take effect only at the next reloadData, which is why tests call it
 * after editing fields.
 */
#include "platform/widgets/ImageView.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/TableView.h"
#include "support/TestSupport.h"
#include "support/TimedInput.h"

#include <QLabel>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

using namespace TestSupport;

namespace {

// A cell with one label that fills it. The identifier is passed on to TableViewCell so the table
// can hand the cell back for reuse.
class TextCell final : public TableViewCell
{
public:
    TextCell(const QString &identifier) : TableViewCell(Default, identifier), label(new QLabel(this)) {}
    // The label follows the cell's size at each layout pass, so consistent() can compare only the
    // geometry of the cells themselves.
    void layoutSubviews() override { label->setGeometry(rect()); }
    QLabel *label;
};

// Rows "row N"; even rows use the identifier "A", odd rows "B" when two kinds are asked for.
class Source final : public TableViewDataSource, public TableViewDelegate, public EmptyDataSetSource
{
public:
    int rows = 0;
    bool twoKinds = false;
    // When not empty, this list must have one entry for each row, because it is indexed by row
    // with no bounds check.
    QList<qreal> heights; // per row; empty: 50 each
    int cellRequests = 0;
    QList<int> selected;
    bool allowEmpty = true;
    QString emptyText = QStringLiteral("nothing");
    // Counts calls to descriptionForEmptyDataSet, one for each time the overlay asks for its text.
    int emptyAsked = 0;

    int numberOfRows(TableView *) override { return rows; }
    qreal heightForRowAtIndexPath(TableView *, int row) override
    {
        return heights.isEmpty() ? 50 : heights.at(row);
    }
    TableViewCell *cellForRowAtIndexPath(TableView *table, int row) override
    {
        ++cellRequests;
        // Odd rows make row % 2 nonzero and get "B"; even rows, and every row when twoKinds is
        // false, get "A".
        const QString identifier = twoKinds && row % 2 ? QStringLiteral("B") : QStringLiteral("A");
        // The cast holds because this method is the only place cells with these identifiers are
        // created, and it always makes TextCells.
        auto *cell = static_cast<TextCell *>(table->dequeueReusableCellWithIdentifier(identifier));
        if (!cell)
            cell = new TextCell(identifier);
        // The text is set on every request, so a reused cell shows its new row; consistent()
        // depends on this.
        cell->label->setText(QStringLiteral("row %1").arg(row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView *, int row) override { selected.append(row); }
    QImage imageForEmptyDataSet(QWidget *) override
    {
        // A 40x30 image; emptyState expects its on-screen size to be this size divided by the
        // device pixel ratio.
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
    Description descriptionForEmptyDataSet(QWidget *) override
    {
        ++emptyAsked;
        return {emptyText, QFont(), Qt::gray};
    }
    bool emptyDataSetShouldDisplay(QWidget *) override { return allowEmpty; }
};

struct Shown
{
    // The table is sized, shown and exposed before the first reloadData, so the first layout
    // already sees the 400x600 viewport.
    explicit Shown(int rows, QSize size = QSize(400, 600))
    {
        source.rows = rows;
        table = std::make_unique<TableView>();
        table->setDataSource(&source);
        table->setDelegate(&source);
        table->setEmptyDataSetSource(&source);
        table->resize(size);
        table->show();
        // If the window is never exposed, the test only logs a warning and carries on.
        if (!QTest::qWaitForWindowExposed(table.get()))
            qWarning("the table was not exposed");
        table->reloadData();
    }
    // The three pointers are cleared first, so the table cannot call into source while it is torn
    // down.
    ~Shown()
    {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        table->setEmptyDataSetSource(nullptr);
    }
    Source source;
    // Declared after source, so the table is destroyed before the Source it points at.
    std::unique_ptr<TableView> table;

    // Every visible cell shows its own row, at its row's place.
    [[nodiscard]] bool consistent() const
    {
        // Rows without a live cell are off screen and skipped. A live cell must show its own row's
        // text, be visible, and sit exactly on its row's rectangle moved up by the content offset,
        // rounded to whole pixels.
        for (int row = 0; row < table->numberOfRows(); ++row) {
            TableViewCell *cell = table->cellForRowAtIndexPath(row);
            if (!cell)
                continue;
            const auto *text = static_cast<TextCell *>(cell);
            const QRectF expected = table->rectForRowAtIndexPath(row).translated(0, -table->contentOffset());
            if (text->label->text() != QStringLiteral("row %1").arg(row) || !cell->isVisible() ||
                cell->geometry() != expected.toRect())
                return false;
        }
        return true;
    }
};

// Whether the list is still moving on its own after the finger lifted.
bool flinging(const TableView *table)
{
    // Only direct children are searched; any running animation means the list is still moving on
    // its own.
    const auto animations = table->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly);
    return std::any_of(animations.cbegin(), animations.cend(), [](const QVariantAnimation *animation) {
        return animation->state() == QAbstractAnimation::Running;
    });
}

} // namespace

class tst_TableView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // At the top, rows of 50 in a 600-high view make 600 / 50 = 12 rows visible, or fewer when
    // there are fewer rows.
    void makesCellsOnlyForTheRowsInView_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("inView"); // rows of 50 in a 600 high view, at the top
        QTest::newRow("10,000 rows") << 10000 << 12;
        QTest::newRow("5 rows") << 5 << 5;
        QTest::newRow("none") << 0 << 0;
    }
    void makesCellsOnlyForTheRowsInView()
    {
        QFETCH(int, rows);
        QFETCH(int, inView);
        Shown shown(rows);
        TableView *table = shown.table.get();
        QCOMPARE(table->numberOfRows(), rows);
        // Content height is 50 per row, for example 10,000 rows give 500,000.
        QCOMPARE(table->contentHeight(), 50.0 * rows);
        QCOMPARE(table->visibleCells().size(), inView);
        // No cells are made ahead of time: exactly one for each row on screen.
        QCOMPARE(table->cellsMade(), inView);
        QVERIFY(shown.consistent());

        // Down to the end in uneven steps: the cells made stay what one screen needs (plus the one
        // row a step half shows).
        for (qreal y = 0; y < table->contentHeight(); y += 37 * 7) {
            table->setContentOffset(y);
            QVERIFY(shown.consistent());
            QVERIFY(table->visibleCells().size() <= inView + 1);
        }
        // Asking for an offset past the end is clamped to the content height minus the view
        // height, for example 500,000 - 600 = 499,400 for 10,000 rows.
        table->setContentOffset(table->contentHeight());
        QVERIFY(shown.consistent());
        QVERIFY2(table->cellsMade() <= inView + 1, qPrintable(QString::number(table->cellsMade())));
        if (rows > inView)
            QCOMPARE(table->contentOffset(), 50.0 * rows - 600);
    }

    // twoKinds is set after Shown's first reload, so the table reloads again. It is then stepped
    // down 130 at a time, and each live cell must carry its row's identifier. The bound allows the
    // 12 "A" cells from the first reload, plus about seven of each kind for one screen.
    void reusesByIdentifier()
    {
        Shown shown(200);
        shown.source.twoKinds = true;
        TableView *table = shown.table.get();
        table->reloadData();
        for (int step = 0; step < 40; ++step) {
            table->setContentOffset(step * 130);
            for (int row = 0; row < table->numberOfRows(); ++row) {
                if (TableViewCell *cell = table->cellForRowAtIndexPath(row))
                    QCOMPARE(cell->reuseIdentifier(), row % 2 ? QStringLiteral("B") : QStringLiteral("A"));
            }
            QVERIFY(shown.consistent());
        }
        // Each kind needs at most half a screen and a bit, plus what the first reload made.
        QVERIFY2(table->cellsMade() <= 12 + 14, qPrintable(QString::number(table->cellsMade())));
    }

    // With heights 90, 130, 0.5 and 200, row 1 spans 90 to 220 and row 3 starts at 90 + 130 + 0.5
    // = 220.5. A y of 219 therefore falls in row 1, 300 in row 3, and 421 lies past the end, which
    // gives -1. Rows take the full 400 width.
    void rowsOfDifferentHeights()
    {
        Shown shown(0);
        shown.source.rows = 4;
        shown.source.heights = {90, 130, 0.5, 200};
        TableView *table = shown.table.get();
        table->reloadData();
        QCOMPARE(table->rectForRowAtIndexPath(1), QRectF(0, 90, 400, 130));
        QCOMPARE(table->rectForRowAtIndexPath(3), QRectF(0, 220.5, 400, 200));
        QCOMPARE(table->indexPathForRowAtPoint({10, 0}), 0);
        QCOMPARE(table->indexPathForRowAtPoint({10, 219}), 1);
        QCOMPARE(table->indexPathForRowAtPoint({10, 300}), 3);
        QCOMPARE(table->indexPathForRowAtPoint({10, 421}), -1);
        QVERIFY(shown.consistent());
    }

    // The point at y 125 lies in the third row, index 2. After scrolling 1000, that is 20 rows
    // further, so index 22. A 5-pixel wobble stays within the tap slop, while a 200-pixel drag
    // selects nothing.
    void tapSelectsDragScrolls_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("dragBy"); // 0: a tap
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("tap at the top") << 0 << 0 << QList<int>{2};
        QTest::newRow("tap after scrolling") << 1000 << 0 << QList<int>{22};
        QTest::newRow("a small wobble is still a tap") << 0 << 5 << QList<int>{2};
        QTest::newRow("a drag selects nothing") << 1000 << 200 << QList<int>{};
    }
    void tapSelectsDragScrolls()
    {
        QFETCH(int, offset);
        QFETCH(int, dragBy);
        QFETCH(QList<int>, selected);
        Shown shown(100);
        TableView *table = shown.table.get();
        table->setContentOffset(offset);
        const QPointF at(100, 125); // in the third row on screen
        if (dragBy == 0)
            tap(table->viewport(), at);
        else
            drag(table->viewport(), at, at + QPointF(0, dragBy));
        QCOMPARE(shown.source.selected, selected);
        // A drag beyond the slop must scroll. Dragging down 200 from 1000 has to leave the offset
        // below 900.
        if (dragBy > kTapSlopForTest) {
            QVERIFY(table->contentOffset() < offset - dragBy / 2);
        } else {
            QCOMPARE(table->indexPathForSelectedRow(), selected.first());
            QVERIFY(table->cellForRowAtIndexPath(selected.first())->isSelected());
            // Deselecting clears both the table's selected row and the cell's own selected state.
            table->deselectRowAtIndexPath(selected.first(), true);
            QCOMPARE(table->indexPathForSelectedRow(), -1);
            QVERIFY(!table->cellForRowAtIndexPath(selected.first())->isSelected());
        }
    }

    // Dragging up by 300 must keep the offset growing by more than 20 after the lift. The fling
    // must then stop within 30 seconds and leave the cells consistent.
    void flingKeepsMovingAfterTheFingerLifts()
    {
        Shown shown(1000);
        TableView *table = shown.table.get();
        drag(table->viewport(), {100, 500}, {100, 200}, 6, 8);
        const qreal lifted = table->contentOffset();
        QTRY_VERIFY(table->contentOffset() > lifted + 20);
        QVERIFY(waitFor([&] { return !flinging(table); }, 30000));
        QVERIFY(shown.consistent());
    }

    // Whether a drag flings is told by the times its events carry, however late a busy loop handles
    // them: the loop is held up stallMs before each event after the press.
    void flingFollowsTheEventTimes_data()
    {
        QTest::addColumn<int>("stepMs"); // between the moves
        QTest::addColumn<int>("restMs"); // from the last move to the lift
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<bool>("flings");
        QTest::newRow("quick drag") << 8 << 0 << 0 << true;
        QTest::newRow("quick drag handled late") << 8 << 0 << 150 << true;
        QTest::newRow("slow drag handled at once") << 2000 << 0 << 0 << false;
        QTest::newRow("finger rested before lifting") << 8 << 300 << 0 << false;
    }
    void flingFollowsTheEventTimes()
    {
        QFETCH(int, stepMs);
        QFETCH(int, restMs);
        QFETCH(int, stallMs);
        QFETCH(bool, flings);
        Shown shown(1000);
        TableView *table = shown.table.get();
        TimedMouse mouse(table->viewport());
        mouse.press({100, 500}, 0);
        for (int i = 1; i <= 6; ++i) {
            stallLoop(stallMs);
            mouse.move({100, 500.0 - 50 * i}, stepMs * i);
        }
        stallLoop(stallMs);
        mouse.release({100, 200}, stepMs * 6 + restMs);
        const qreal lifted = table->contentOffset();
        // Six moves of 50 pixels upward leave the offset at 300 at the lift, whether or not a
        // fling follows.
        QCOMPARE(lifted, 300.0);
        QCOMPARE(flinging(table), flings);
        if (flings)
            QTRY_VERIFY_WITH_TIMEOUT(table->contentOffset() > lifted + 20, 30000);
    }

    // The table is scrolled to the end of 500 rows, then cut to 3 rows of 150 in total, less than
    // the 600 view, so the offset must return to 0.
    void shrinkingWhileAtTheEnd()
    {
        Shown shown(500);
        TableView *table = shown.table.get();
        table->setContentOffset(table->contentHeight());
        shown.source.rows = 3;
        table->reloadData();
        QCOMPARE(table->contentOffset(), 0.0);
        QCOMPARE(table->visibleCells().size(), 3);
        QVERIFY(shown.consistent());
        // The cells of rows that are gone are hidden, not left on screen.
        int visibleChildren = 0;
        // This counts every cell child of the viewport, including spare ones kept for reuse, so a
        // leftover cell still on screen would raise the count.
        for (auto *cell : table->viewport()->findChildren<TableViewCell *>())
            visibleChildren += cell->isVisible() ? 1 : 0;
        QCOMPARE(visibleChildren, 3);
    }

    void emptyState_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no rows, allowed") << 0 << true << true;
        QTest::newRow("no rows, not allowed") << 0 << false << false;
        QTest::newRow("rows") << 3 << true << false;
    }
    // The overlay is shown only when there are no rows and emptyDataSetShouldDisplay allows it.
    void emptyState()
    {
        QFETCH(int, rows);
        QFETCH(bool, allowed);
        QFETCH(bool, shown);
        Shown view(rows);
        view.source.allowEmpty = allowed;
        view.table->reloadData();
        EmptyDataSetView *overlay = view.table->emptyDataSetView();
        QCOMPARE(overlay->isVisible(), shown);
        if (!shown)
            return;
        QCOMPARE(overlay->detailLabel()->text(), QStringLiteral("nothing"));
        QVERIFY(overlay->detailLabel()->wordWrap());
        QVERIFY(overlay->detailLabel()->alignment() & Qt::AlignHCenter);
        // Image above the text, the pair centred in the view.
        const QRectF image = frameIn(overlay->imageView(), view.table.get());
        const QRectF text = frameIn(overlay->detailLabel(), view.table.get());
        QCOMPARE(image.size(), QSizeF(40, 30) / overlay->imageView()->image().devicePixelRatio());
        // The image is centred on x 200, half the 400 width, and the image top plus the text
        // bottom must be centred within 1 pixel of y 300.
        QCOMPARE(image.center().x(), 200.0);
        QVERIFY(text.top() >= image.bottom());
        QVERIFY(qAbs((image.top() + text.bottom()) / 2 - 300) <= 1);

        // Asked again at every reload; rows hide it.
        view.source.emptyText = QStringLiteral("again");
        view.table->reloadData();
        QCOMPARE(overlay->detailLabel()->text(), QStringLiteral("again"));
        view.source.rows = 1;
        view.table->reloadData();
        QVERIFY(!overlay->isVisible());
    }

    // Even with the empty-state overlay on screen, a 100-pixel pull down must start exactly one
    // refresh and select no row.
    void emptyListCanStillBePulled()
    {
        Shown shown(0);
        TableView *table = shown.table.get();
        int refreshes = 0;
        QObject target;
        auto *header = new RefreshHeader;
        header->setRefreshingTarget(&target, [&refreshes] { ++refreshes; });
        header->attachTo(table);
        QVERIFY(table->emptyDataSetView()->isVisible());
        drag(table->viewport(), {200, 200}, {200, 300});
        QCOMPARE(refreshes, 1);
        QVERIFY(shown.source.selected.isEmpty());
    }

    // 100 rows make 5000 of content. An offset of 2000 is far from the end, so nothing loads.
    // Scrolling to the end, clamped to 4400, loads exactly once and leaves the footer refreshing.
    void footerLoadsAtTheEnd()
    {
        Shown shown(100);
        TableView *table = shown.table.get();
        int loads = 0;
        QObject target;
        auto *footer = new RefreshFooter;
        footer->setRefreshingTarget(&target, [&loads] { ++loads; });
        footer->attachTo(table);
        table->setContentOffset(2000);
        QCOMPARE(loads, 0);
        table->setContentOffset(table->contentHeight());
        QCOMPARE(loads, 1);
        QVERIFY(footer->isRefreshing());
    }

private:
    // The tap slop converted to int, so it can be compared with the int dragBy column.
    static constexpr int kTapSlopForTest = int(TableView::kTapSlop);
};

PADSIGN_TEST_MAIN(tst_TableView)
#include "tst_TableView.moc"
