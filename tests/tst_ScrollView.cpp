#include "platform/widgets/ScrollView.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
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

// Drags the finger by dy; a resting finger waits before lifting, so the movement has no speed left.
// Returns false when the machine was too busy to move the finger at flick speed.
bool dragBy(QWidget *widget, qreal dy, bool resting)
{
    const QPointF from(150, dy < 0 ? 350 : 50);
    QElapsedTimer clock;
    qint64 longestStep = 0;
    press(widget, from);
    for (int i = 1; i <= 4; ++i) {
        clock.start();
        QTest::qWait(10);
        moveTo(widget, from + QPointF(0, dy * i / 4));
        longestStep = qMax(longestStep, clock.elapsed());
    }
    if (resting)
        QTest::qWait(200);
    clock.start();
    release(widget, from + QPointF(0, dy));
    longestStep = qMax(longestStep, clock.elapsed());
    return resting || longestStep < 40;
}

} // namespace

class tst_ScrollView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With paging on, every drag comes to rest on a whole page.
    void paging_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<qreal>("dy"); // finger movement; up (negative) shows later pages
        QTest::addColumn<bool>("resting");
        QTest::addColumn<int>("endPage");
        QTest::newRow("past half a page, resting") << 0 << -250.0 << true << 1;
        QTest::newRow("under half a page, resting") << 0 << -150.0 << true << 0;
        QTest::newRow("short flick") << 0 << -80.0 << false << 1;
        QTest::newRow("long flick moves one page") << 0 << -350.0 << false << 1;
        QTest::newRow("flick back") << 2 << 80.0 << false << 1;
        QTest::newRow("past the first page springs back") << 0 << 120.0 << false << 0;
        QTest::newRow("past the last page springs back") << 2 << -120.0 << false << 2;
    }
    void paging()
    {
        QFETCH(int, startPage);
        QFETCH(qreal, dy);
        QFETCH(bool, resting);
        QFETCH(int, endPage);
        Pager pager(3);
        std::unique_ptr<QSignalSpy> rested;
        for (int attempt = 0;; ++attempt) {
            pager.scroll->setContentOffset(QPointF(0, 400.0 * startPage));
            rested = std::make_unique<QSignalSpy>(pager.scroll, &ScrollView::didEndDecelerating);
            const bool timely = dragBy(pager.scroll, dy, resting);
            QVERIFY(rested->wait(2000));
            if (timely)
                break;
            if (attempt == 4)
                QSKIP("the machine is too busy for a flick");
        }
        QCOMPARE(rested->count(), 1);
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
        QTest::qWait(ScrollView::kPagingMs + 100);
        QCOMPARE(pager.scroll->contentOffset(), QPointF(0, 0));
        QCOMPARE(rested.count(), 0);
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
        dragBy(inner, -250, true);
        QVERIFY(rested.wait(2000));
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
