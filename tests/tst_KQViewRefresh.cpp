/*
 * Checks that a KQView's refresh header and footer, once attached to a list, call the view's
 * loadfreshData and loadMoreData hooks when the list is pulled or scrolled. CountingView builds a
 * 400 × 600 list and counts each hook call. Shown creates one through KQView::init, fills it with
 * 60 rows, attaches both controls and shows it. The tests drive the list with mouse drags, touch
 * drags and scroll bar values, then read the counts and the controls' state, and they end a
 * refresh with endRefreshing before expecting another.
 */
#include "base/KQView.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTouchEvent>

using namespace TestSupport;

namespace {

// A list view that counts what its header and footer ask of it.
class CountingView final : public KQView
{
public:
    CountingView() : KQView(nullptr) {}

    // Called by KQView::init, which is why the list exists before Shown fills it.
    void kq_setSubViews() override
    {
        list = new QListWidget(this);
        list->setGeometry(0, 0, 400, 600);
    }
    void loadfreshData() override { ++refreshes; }
    void loadMoreData() override { ++loads; }

    void fill(int rows)
    {
        list->clear();
        for (int i = 0; i < rows; ++i)
            list->addItem(QStringLiteral("row %1").arg(i));
    }

    QListWidget *list = nullptr;
    int refreshes = 0;
    int loads = 0;
};

struct Shown
{
    Shown()
    {
        view.reset(KQView::init<CountingView>());
        view->resize(400, 600);
        view->fill(60);
        view->freshHeader()->attachTo(view->list);
        view->freshFooter()->attachTo(view->list);
        view->show();
        // Only warns, so a test still runs on a window that was not exposed.
        if (!QTest::qWaitForWindowExposed(view.get()))
            qWarning("the view was not exposed");
    }
    std::unique_ptr<CountingView> view;
};

} // namespace

class tst_KQViewRefresh : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerAndFooterAreMadeOnce()
    {
        std::unique_ptr<CountingView> view(KQView::init<CountingView>());
        RefreshHeader *header = view->freshHeader();
        QVERIFY(header);
        // Made on first use and returned again afterwards, with the view as the target of its
        // actions.
        QCOMPARE(view->freshHeader(), header);
        QCOMPARE(header->refreshingTarget(), view.get());
        QVERIFY(header->lastUpdatedTimeLabel()->isHidden());
        RefreshFooter *footer = view->freshFooter();
        QVERIFY(footer);
        QCOMPARE(view->freshFooter(), footer);
        QCOMPARE(footer->refreshingTarget(), view.get());

        // The actions reach the view's hooks.
        header->beginRefreshing();
        footer->beginRefreshing();
        QCOMPARE(view->refreshes, 1);
        QCOMPARE(view->loads, 1);

        // A replaced header that no list took goes with the replacement.
        QPointer<RefreshHeader> replaced = header;
        auto *other = new RefreshHeader;
        view->setFreshHeader(other);
        QCOMPARE(view->freshHeader(), other);
        QCOMPARE(other->parent(), view.get());
        // QTRY_VERIFY runs the event loop, so a deferred deletion of the old header also counts.
        QTRY_VERIFY(replaced.isNull());
        auto *otherFooter = new RefreshFooter;
        view->setFreshFooter(otherFooter);
        QCOMPARE(view->freshFooter(), otherFooter);
    }

    void pullDown_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::addColumn<bool>("touchViewport"); // the list takes touch events itself
        QTest::addColumn<int>("scrolledTo");
        QTest::addColumn<int>("pull");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("mouse, past the threshold") << false << false << 0 << 80 << 1;
        QTest::newRow("mouse, short pull") << false << false << 0 << 30 << 0;
        // The threshold lies between a 30 and an 80 pixel pull, and a list scrolled 10 down does
        // not refresh at all.
        QTest::newRow("mouse, list not at its top") << false << false << 10 << 80 << 0;
        QTest::newRow("touch, past the threshold") << true << false << 0 << 80 << 1;
        QTest::newRow("touch, short pull") << true << false << 0 << 30 << 0;
        QTest::newRow("touch on a touch list, past the threshold") << true << true << 0 << 80 << 1;
    }
    void pullDown()
    {
        QFETCH(bool, touch);
        QFETCH(bool, touchViewport);
        QFETCH(int, scrolledTo);
        QFETCH(int, pull);
        QFETCH(int, refreshes);
        Shown shown;
        CountingView *view = shown.view.get();
        QWidget *viewport = view->list->viewport();
        // With the attribute set, the viewport receives the touch events itself.
        viewport->setAttribute(Qt::WA_AcceptTouchEvents, touchViewport);
        view->list->verticalScrollBar()->setValue(scrolledTo);
        const QPointF from(100, 40);
        if (touch)
            touchDrag(viewport, from, from + QPointF(0, pull), 10, 10);
        else
            drag(viewport, from, from + QPointF(0, pull));

        QCOMPARE(view->refreshes, refreshes);
        RefreshHeader *header = view->freshHeader();
        QCOMPARE(header->isRefreshing(), refreshes == 1);
        QCOMPARE(header->isVisible(), refreshes == 1);
        if (refreshes == 1) {
            // While refreshing, the header sits at the viewport's top left, as wide as the
            // viewport and 54 high.
            QCOMPARE(frameIn(header, view),
                     QRectF(frameIn(viewport, view).topLeft(), QSizeF(viewport->width(), 54)));
            QCOMPARE(header->stateLabel()->text(), QStringLiteral("正在刷新数据中..."));
            screenshot(view, "refresh-header");
        }
        // A pull from the top never asks for more rows.
        QCOMPARE(view->loads, 0);
    }

    void refreshingLastsUntilEnded()
    {
        Shown shown;
        CountingView *view = shown.view.get();
        QWidget *viewport = view->list->viewport();
        drag(viewport, QPointF(100, 40), QPointF(100, 120));
        QCOMPARE(view->refreshes, 1);
        // Pulling again while refreshing starts nothing new.
        drag(viewport, QPointF(100, 40), QPointF(100, 120));
        // Still one: the header ignores pulls until the refresh is ended.
        QCOMPARE(view->refreshes, 1);
        RefreshHeader *header = view->freshHeader();
        QVERIFY(header->isRefreshing());
        header->endRefreshing();
        QVERIFY(!header->isRefreshing());
        QVERIFY(header->isHidden());
        drag(viewport, QPointF(100, 40), QPointF(100, 120));
        // Once the refresh is ended and the header hidden, the same pull refreshes again.
        QCOMPARE(view->refreshes, 2);
    }

    void footerLoadsAtTheEnd()
    {
        Shown shown;
        CountingView *view = shown.view.get();
        QScrollBar *bar = view->list->verticalScrollBar();
        RefreshFooter *footer = view->freshFooter();
        // 60 rows overflow the 600-pixel list, so there is somewhere to scroll to.
        QVERIFY(bar->maximum() > 0);

        bar->setValue(bar->maximum() / 2);
        QCOMPARE(view->loads, 0);
        bar->setValue(bar->maximum());
        // Only the maximum loads; halfway did not.
        QCOMPARE(view->loads, 1);
        QVERIFY(footer->isRefreshing());
        QVERIFY(footer->isVisible());
        // The footer's bottom edge lines up with the viewport's bottom.
        QCOMPARE(frameIn(footer, view).bottom(), frameIn(view->list->viewport(), view).bottom());

        // Once per refreshing: staying at or returning to the end does not load again meanwhile.
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
        QCOMPARE(view->loads, 1);
        footer->endRefreshing();
        QCOMPARE(view->loads, 1);
        QVERIFY(footer->isHidden());

        // New rows move the end away; reaching it again loads again.
        for (int i = 0; i < 20; ++i)
            view->list->addItem(QStringLiteral("more %1").arg(i));
        // The scroll range grows only after the list lays out the new rows, hence the retried
        // check.
        QTRY_VERIFY(bar->value() < bar->maximum());
        bar->setValue(bar->maximum());
        QCOMPARE(view->loads, 2);
        // Scrolling to the end never triggers the header.
        QCOMPARE(view->refreshes, 0);
    }

    void shortListLoadsWhenPulledUp_data()
    {
        QTest::addColumn<int>("pull");
        QTest::addColumn<int>("loads");
        QTest::newRow("past the threshold") << 80 << 1;
        QTest::newRow("short pull") << 30 << 0;
    }
    void shortListLoadsWhenPulledUp()
    {
        QFETCH(int, pull);
        QFETCH(int, loads);
        Shown shown;
        CountingView *view = shown.view.get();
        view->fill(3);
        // Three rows fit, so the list cannot scroll and only an upward pull can reach the footer;
        // the retry waits for the range to shrink.
        QTRY_COMPARE(view->list->verticalScrollBar()->maximum(), 0);
        QCOMPARE(view->loads, 0);
        // Drags up from y 300 by the row's pull: 80 pixels loads once, and 30 does not.
        drag(view->list->viewport(), QPointF(100, 300), QPointF(100, 300 - pull));
        QCOMPARE(view->loads, loads);
        QCOMPARE(view->refreshes, 0);
    }
};

PADSIGN_TEST_MAIN(tst_KQViewRefresh)
#include "tst_KQViewRefresh.moc"
