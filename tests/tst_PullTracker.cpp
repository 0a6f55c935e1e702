/*
 * Data-driven tests of PullTracker, each row feeding a press and then moves, where every step
 * gives the pointer y and whether the list sat at the tracked edge at that moment. After the last
 * move, the test reads the distance and the threshold flag. It then checks that release() gives
 * the same answer, resets the distance to zero and ends the drag. The rows show that the distance
 * follows the current y, counted only from where the edge was last reached.
 */
#include "platform/input/PullTracker.h"
#include "support/TestSupport.h"

// One pointer step: its y and whether the list sat at the tracked edge at that moment.
struct Step
{
    qreal y;
    bool atEdge;
};
// QFETCH and addColumn need the column type registered as a metatype, so QList<Step> is declared
// here.
Q_DECLARE_METATYPE(QList<Step>)

class tst_PullTracker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pull_data()
    {
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<QList<Step>>("steps"); // the first is the press
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<bool>("refreshes");
        // Steps 100, 130, 160 give 160 - 100 = 60, which is past the threshold.
        QTest::newRow("top, long pull")
            << false << QList<Step>{{100, true}, {130, true}, {160, true}} << 60.0 << true;
        // 154 - 100 = 54 is the smallest tested distance that refreshes, while 40 in the next rows
        // does not.
        QTest::newRow("top, exactly the threshold")
            << false << QList<Step>{{100, true}, {154, true}} << 54.0 << true;
        QTest::newRow("top, short pull") << false << QList<Step>{{100, true}, {140, true}} << 40.0 << false;
        // The distance follows the latest y rather than the farthest one: 140 - 100 = 40, so the
        // 70 reached at 170 is lost.
        QTest::newRow("top, pulled then eased back")
            << false << QList<Step>{{100, true}, {170, true}, {140, true}} << 40.0 << false;
        // Moving against the pull direction reads 0.0, not -60.
        QTest::newRow("top, pushed up") << false << QList<Step>{{100, true}, {40, false}} << 0.0 << false;
        // The list scrolls to its top during the drag: only the pull past the top counts.
        QTest::newRow("top, reached during the drag")
            << false << QList<Step>{{100, false}, {150, false}, {180, true}, {220, true}} << 40.0 << false;
        QTest::newRow("top, reached during the drag, long")
            << false << QList<Step>{{100, false}, {150, true}, {220, true}} << 70.0 << true;
        // Leaving the edge at 60 restarts the pull at 90 where the edge returns, so 130 - 90 = 40
        // rather than 30 from the press.
        QTest::newRow("top, scrolled away and back")
            << false << QList<Step>{{100, true}, {60, false}, {90, true}, {130, true}} << 40.0 << false;
        // For the bottom edge the distance grows as y falls: 500 - 430 = 70.
        QTest::newRow("bottom, long pull up")
            << true << QList<Step>{{500, true}, {470, true}, {430, true}} << 70.0 << true;
        QTest::newRow("bottom, short pull up")
            << true << QList<Step>{{500, true}, {460, true}} << 40.0 << false;
        QTest::newRow("bottom, pulled down")
            << true << QList<Step>{{500, true}, {600, false}} << 0.0 << false;
    }
    void pull()
    {
        QFETCH(bool, bottom);
        QFETCH(QList<Step>, steps);
        QFETCH(qreal, distance);
        QFETCH(bool, refreshes);
        PullTracker tracker(bottom ? PullTracker::Edge::Bottom : PullTracker::Edge::Top);
        tracker.press(steps.first().y, steps.first().atEdge);
        for (qsizetype i = 1; i < steps.size(); ++i)
            tracker.move(steps.at(i).y, steps.at(i).atEdge);
        // isPastThreshold is read before release, because release clears the pull.
        QCOMPARE(tracker.distance(), distance);
        QCOMPARE(tracker.isPastThreshold(), refreshes);
        QCOMPARE(tracker.release(), refreshes);
        QCOMPARE(tracker.distance(), 0.0);
        QVERIFY(!tracker.isDragging());
    }

    // Moves with no press in front count for nothing, and release then reports no refresh.
    void movesWithoutPressAreIgnored()
    {
        PullTracker tracker(PullTracker::Edge::Top);
        tracker.move(100, true);
        tracker.move(300, true);
        QCOMPARE(tracker.distance(), 0.0);
        QVERIFY(!tracker.release());
    }

    // A 100-point pull that would refresh is dropped by cancel, so the release after it returns
    // false.
    void cancelForgetsThePull()
    {
        PullTracker tracker(PullTracker::Edge::Top);
        tracker.press(0, true);
        tracker.move(100, true);
        tracker.cancel();
        QVERIFY(!tracker.release());
    }
};

PADSIGN_TEST_MAIN(tst_PullTracker)
#include "tst_PullTracker.moc"
