#include "platform/widgets/ScrollView.h"
#include "support/TestSupport.h"
#include "support/TimedInput.h"

#include <QSignalSpy>

#include <memory>

using namespace TestSupport;

namespace {

// A 300 x 400 paging scroll view of `pages` pages, each a coloured child, in a window.
struct Pager
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ScrollView *scroll = nullptr;

    explicit Pager(int pages)
    {
        window->resize(300, 400);
        scroll = new ScrollView(window.get());
        scroll->setGeometry(0, 0, 300, 400);
        scroll->setPagingEnabled(true);
        scroll->setContentSize(QSizeF(300, 400.0 * pages));
        for (int i = 0; i < pages; ++i) {
            auto *page = new QWidget;
            page->setGeometry(0, 400 * i, 300, 400);
            scroll->addSubview(page);
        }
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
    }
};

// How a drag goes by its events' times: moves stepMs apart, the lift restMs after the last move.
// The loop is held up stallMs before each event after the press, so they are handled that late.
struct Pace
{
    int stepMs = 10;
    int restMs = 0;
    int stallMs = 0;
};

// Drags the finger by dy in four moves.
void dragBy(QWidget *widget, qreal dy, Pace pace)
{
    const QPointF from(150, dy < 0 ? 350 : 50);
    TimedMouse mouse(widget);
    mouse.press(from, 0);
    int time = 0;
    for (int i = 1; i <= 4; ++i) {
        stallLoop(pace.stallMs);
        time += pace.stepMs;
        mouse.move(from + QPointF(0, dy * i / 4), time);
    }
    stallLoop(pace.stallMs);
    mouse.release(from + QPointF(0, dy), time + pace.restMs);
}

} // namespace

Q_DECLARE_METATYPE(Pace)

class tst_ScrollView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With paging on, every drag comes to rest on a whole page. A flick is told by the times the
    // events carry, however late a busy loop handles them.
    void paging_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<qreal>("dy"); // finger movement; up (negative) shows later pages
        QTest::addColumn<Pace>("pace");
        QTest::addColumn<int>("endPage");
        const Pace resting{10, 200, 0};
        const Pace flick{10, 0, 0};
        QTest::newRow("past half a page, resting") << 0 << -250.0 << resting << 1;
        QTest::newRow("under half a page, resting") << 0 << -150.0 << resting << 0;
        QTest::newRow("short flick") << 0 << -80.0 << flick << 1;
        QTest::newRow("long flick moves one page") << 0 << -350.0 << flick << 1;
        QTest::newRow("flick back") << 2 << 80.0 << flick << 1;
        QTest::newRow("past the first page springs back") << 0 << 120.0 << flick << 0;
        QTest::newRow("past the last page springs back") << 2 << -120.0 << flick << 2;
        QTest::newRow("short flick handled late") << 0 << -80.0 << Pace{10, 0, 150} << 1;
        QTest::newRow("slow drag handled at once") << 0 << -150.0 << Pace{200, 0, 0} << 0;
        QTest::newRow("resting finger, lift handled late") << 0 << -150.0 << Pace{10, 200, 150} << 0;
    }
    void paging()
    {
        QFETCH(int, startPage);
        QFETCH(qreal, dy);
        QFETCH(Pace, pace);
        QFETCH(int, endPage);
        Pager pager(3);
        pager.scroll->setContentOffset(QPointF(0, 400.0 * startPage));
        QSignalSpy rested(pager.scroll, &ScrollView::didEndDecelerating);
        dragBy(pager.scroll, dy, pace);
        QVERIFY(rested.wait(30000));
        QCOMPARE(rested.count(), 1);
        QCOMPARE(pager.scroll->contentOffset(), QPointF(0, 400.0 * endPage));
        QCOMPARE(pager.scroll->subviews().at(endPage)->mapTo(pager.window.get(), QPoint(0, 0)), QPoint(0, 0));
    }

    void wheelTurnsPages_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<int>("notches"); // negative: towards later pages, as a wheel turned down
        QTest::addColumn<int>("endPage");
        QTest::newRow("one down") << 0 << -1 << 1;
        QTest::newRow("two down") << 0 << -2 << 2;
        QTest::newRow("one up") << 2 << 1 << 1;
    }
    void wheelTurnsPages()
    {
        QFETCH(int, startPage);
        QFETCH(int, notches);
        QFETCH(int, endPage);
        Pager pager(3);
        pager.scroll->setContentOffset(QPointF(0, 400.0 * startPage));
        QSignalSpy rested(pager.scroll, &ScrollView::didEndDecelerating);
        for (int i = 0; i < qAbs(notches); ++i)
            wheel(pager.scroll, QPoint(0, notches < 0 ? -120 : 120));
        QTRY_COMPARE(pager.scroll->contentOffset(), QPointF(0, 400.0 * endPage));
        QVERIFY(rested.count() >= 1);
    }

    void wheelAtTheEndMovesNothing()
    {
        Pager pager(3);
        QSignalSpy rested(pager.scroll, &ScrollView::didEndDecelerating);
        wheel(pager.scroll, QPoint(0, 120));
        QCOMPARE(pager.scroll->contentOffset(), QPointF(0, 0));
        // A turn that does move comes to rest after anything the first one might have started.
        wheel(pager.scroll, QPoint(0, -120));
        QVERIFY(rested.wait(30000));
        QCOMPARE(rested.count(), 1);
        QCOMPARE(pager.scroll->contentOffset(), QPointF(0, 400));
    }

    // A scroll view that has nothing to scroll leaves the input to the one around it.
    void nothingToScrollPassesOn()
    {
        Pager pager(2);
        auto *inner = new ScrollView;
        inner->setGeometry(0, 0, 300, 400);
        inner->setContentSize(QSizeF(0, 0));
        delete pager.scroll->subviews().constFirst();
        inner->setParent(pager.scroll->contentView());
        inner->show();
        QSignalSpy rested(pager.scroll, &ScrollView::didEndDecelerating);
        dragBy(inner, -250, Pace{10, 200, 0});
        QVERIFY(rested.wait(30000));
        QCOMPARE(pager.scroll->contentOffset(), QPointF(0, 400));
        QCOMPARE(inner->contentOffset(), QPointF(0, 0));
    }

    void contentSizeKeepsOffsetInside_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QSizeF>("contentSize");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("shrinks to nothing") << QPointF(150, 224) << QSizeF(0, 0) << QPointF(0, 0);
        QTest::newRow("shrinks below the offset")
            << QPointF(100, 700) << QSizeF(350, 900) << QPointF(50, 500);
        QTest::newRow("still inside") << QPointF(10, 20) << QSizeF(600, 800) << QPointF(10, 20);
    }
    void contentSizeKeepsOffsetInside()
    {
        QFETCH(QPointF, offset);
        QFETCH(QSizeF, contentSize);
        QFETCH(QPointF, expected);
        ScrollView scroll;
        scroll.resize(300, 400);
        scroll.setContentSize(QSizeF(2000, 2000));
        scroll.setContentOffset(offset);
        scroll.setContentSize(contentSize);
        QCOMPARE(scroll.contentOffset(), expected);
        QCOMPARE(scroll.contentView()->pos(), (-expected).toPoint());
    }
};

PADSIGN_TEST_MAIN(tst_ScrollView)
#include "tst_ScrollView.moc"
