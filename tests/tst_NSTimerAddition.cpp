/*
 * Tests the NSTimerAddition pause and resume helpers on a RepeatingTimer that fires a Counter it
 * holds only by weak pointer. Each test starts a timer through start(), pauses, resumes or
 * invalidates it, then waits with waitFor or qWait. Fires are judged by their recorded start times
 * against the instant the test acted. At most one fire is allowed that may already have been under
 * way then, as underWayAt reports. A mutex and an atomic guard the Counter because fires may run
 * on a thread other than the test's.
 */
#include "category/NSTimerAddition.h"
#include "platform/system/RepeatingTimer.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

using namespace TestSupport;
using namespace std::chrono_literals;

namespace {

using Clock = RepeatingTimer::Clock;

// Counts the fires and notes when each began, so that a test checks when they came against when it
// acted, not against how long its own waits happened to take.
class Counter final
{
public:
    // The timestamp and the count are both updated under the lock, so a reader never sees one
    // ahead of the other.
    void fire()
    {
        std::lock_guard lock(m_mutex);
        m_times.push_back(Clock::now());
        ++fires;
    }
    // Returns a copy, so the caller can filter it while more fires arrive.
    [[nodiscard]] std::vector<Clock::time_point> times() const
    {
        std::lock_guard lock(m_mutex);
        return m_times;
    }
    // How many fires began after the instant.
    [[nodiscard]] int firesAfter(Clock::time_point instant) const
    {
        std::lock_guard lock(m_mutex);
        // Strictly after: a fire stamped at exactly the instant counts as before it.
        return int(std::count_if(m_times.cbegin(), m_times.cend(),
                                 [instant](Clock::time_point t) { return t > instant; }));
    }
    // Atomic, so waitFor predicates can poll it without taking the lock.
    std::atomic<int> fires = 0;

private:
    mutable std::mutex m_mutex;
    std::vector<Clock::time_point> m_times;
};

// Owns the counter and the timer. Members are destroyed in reverse order, so the timer goes before
// the counter it fires.
struct Running
{
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    // Taken just before scheduling, so started plus the interval is no later than the first fire
    // can be due.
    Clock::time_point started;
    std::unique_ptr<RepeatingTimer> timer;

    // How many fires may have been under way at the instant and so begin just after it: none before
    // the first was due. A test held up by a busy machine past that point sees at most that one.
    [[nodiscard]] int underWayAt(Clock::time_point instant) const
    {
        // Example: on a 100 ms timer, an instant 40 ms after start gives 0, and one 150 ms after
        // start gives 1.
        return instant < started + timer->interval() ? 0 : 1;
    }
};

Running start(RepeatingTimer::Interval interval)
{
    Running running;
    running.started = Clock::now();
    // The timer gets only a weak reference; the strong one stays in running.counter for the life
    // of the test.
    running.timer =
        RepeatingTimer::scheduledTimer(interval, std::weak_ptr<Counter>(running.counter), &Counter::fire);
    return running;
}

qint64 msBetween(Clock::time_point from, Clock::time_point to)
{
    // Used only in failure messages, in whole milliseconds.
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

} // namespace

class tst_NSTimerAddition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Waits for one real fire first, so the pause acts on a timer that is running. The pause must
    // leave the timer valid.
    void pauseStopsFiring()
    {
        Running running = start(60ms);
        QVERIFY(waitFor([&] { return running.counter->fires >= 1; }));
        NSTimerAddition::pauseTimer(*running.timer);
        const Clock::time_point paused = Clock::now();
        // 400 ms is more than six 60 ms intervals, so a pause that did not hold would show several
        // fires.
        QTest::qWait(400);
        QVERIFY2(running.counter->firesAfter(paused) <= running.underWayAt(paused),
                 qPrintable(QString::number(running.counter->firesAfter(paused))));
        QVERIFY(running.timer->isValid());
    }

    void pauseBeforeTheFirstFire()
    {
        Running running = start(100ms);
        NSTimerAddition::pauseTimer(*running.timer);
        const Clock::time_point paused = Clock::now();
        QTest::qWait(350);
        QVERIFY(running.counter->firesAfter(paused) <= running.underWayAt(paused));
    }

    void resumeFiresNowThenOnTheInterval()
    {
        {
            // An interval no test outlasts: any fire after the resume is the resume's own.
            Running running = start(24h);
            NSTimerAddition::pauseTimer(*running.timer);
            const Clock::time_point resumed = Clock::now();
            NSTimerAddition::resumeTimer(*running.timer);
            QVERIFY(waitFor([&] { return running.counter->firesAfter(resumed) >= 1; }, 20000));
        }
        Running running = start(1000ms);
        NSTimerAddition::pauseTimer(*running.timer);
        const Clock::time_point resumed = Clock::now();
        NSTimerAddition::resumeTimer(*running.timer);
        // Two fires after the resume: the immediate one and the next one an interval later.
        QVERIFY(waitFor([&] { return running.counter->firesAfter(resumed) >= 2; }, 20000));
        // The next one follows an interval after the resume, not sooner.
        std::vector<Clock::time_point> after = running.counter->times();
        // Drops every fire from before the resume, so index 1 is the second fire after it.
        std::erase_if(after, [resumed](Clock::time_point t) { return t <= resumed; });
        const Clock::time_point second = after.at(1);
        QVERIFY2(second >= resumed + 1000ms, qPrintable(QString::number(msBetween(resumed, second))));
    }

    void resumeAfterAnInterval()
    {
        Running running = start(1000ms);
        NSTimerAddition::pauseTimer(*running.timer);
        const Clock::time_point resumed = Clock::now();
        // The delay is in seconds: the first fire should come about 300 ms after this call.
        NSTimerAddition::resumeTimerAfterTimeInterval(*running.timer, 0.3);
        QVERIFY(waitFor([&] { return running.counter->firesAfter(resumed) >= 1; }));
        // Counts fires between the resume and 300 ms after it. The resume comes right after the
        // start of a 1 s timer, so underWayAt gives 0 and no fire may land in that window.
        QVERIFY(running.counter->firesAfter(resumed) - running.counter->firesAfter(resumed + 300ms) <=
                running.underWayAt(resumed));
    }

    void resumeAfterAnIntervalMovesAnEarlierFireBack()
    {
        // Not paused first: the due fire moves too.
        Running running = start(100ms);
        const Clock::time_point moved = Clock::now();
        NSTimerAddition::resumeTimerAfterTimeInterval(*running.timer, 0.5);
        QVERIFY(waitFor([&] { return running.counter->firesAfter(moved + 500ms) >= 1; }));
        // The move happens within the first 100 ms, so usually no fire may land in the 500 ms
        // window. If the machine is slow enough that the first fire was already due, one is
        // allowed.
        QVERIFY(running.counter->firesAfter(moved) - running.counter->firesAfter(moved + 500ms) <=
                running.underWayAt(moved));
    }

    // A negative delay fires at once. NaN, infinity and a delay too large for the clock's duration
    // leave the timer paused. Every row then checks that the timer is still valid.
    void unusableIntervals_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("firesSoon");
        QTest::newRow("negative: at once") << -5.0 << true;
        QTest::newRow("not a number: left paused") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinite: stays paused") << std::numeric_limits<double>::infinity() << false;
        // 1e300 seconds cannot be held in the clock's duration type.
        QTest::newRow("beyond the clock: stays paused") << 1.0e300 << false;
    }
    void unusableIntervals()
    {
        QFETCH(double, seconds);
        QFETCH(bool, firesSoon);
        Running running = start(100ms);
        NSTimerAddition::pauseTimer(*running.timer);
        const Clock::time_point paused = Clock::now();
        NSTimerAddition::resumeTimerAfterTimeInterval(*running.timer, seconds);
        if (firesSoon) {
            QVERIFY(waitFor([&] { return running.counter->firesAfter(paused) >= 1; }));
        } else {
            QTest::qWait(300);
            QVERIFY(running.counter->firesAfter(paused) <= running.underWayAt(paused));
        }
        QVERIFY(running.timer->isValid());
    }

    void invalidatedTimerIgnoresResume_data()
    {
        QTest::addColumn<QString>("resume");
        QTest::newRow("resumeTimer") << "now";
        QTest::newRow("resumeTimerAfterTimeInterval") << "after";
    }
    // Invalidated after the pause; neither resume form may bring the timer back.
    void invalidatedTimerIgnoresResume()
    {
        QFETCH(QString, resume);
        Running running = start(60ms);
        NSTimerAddition::pauseTimer(*running.timer);
        running.timer->invalidate();
        const Clock::time_point invalidated = Clock::now();
        if (resume == QLatin1String("now"))
            NSTimerAddition::resumeTimer(*running.timer);
        else
            NSTimerAddition::resumeTimerAfterTimeInterval(*running.timer, 0.05);
        QTest::qWait(300);
        QVERIFY(running.counter->firesAfter(invalidated) <= running.underWayAt(invalidated));
        QVERIFY(!running.timer->isValid());
    }

    // The fire pauses its own timer while that timer is firing. A second fire would mean the pause
    // was undone once the callback returned.
    void pauseFromInsideTheFire()
    {
        // A target that pauses its own timer on the first fire: the pause stands.
        struct SelfPausing
        {
            void fire()
            {
                ++fires;
                NSTimerAddition::pauseTimer(*timer);
            }
            std::atomic<int> fires = 0;
            RepeatingTimer *timer = nullptr;
        };
        auto target = std::make_shared<SelfPausing>();
        auto timer =
            RepeatingTimer::scheduledTimer(50ms, std::weak_ptr<SelfPausing>(target), &SelfPausing::fire);
        target->timer = timer.get();
        QVERIFY(waitFor([&] { return target->fires >= 1; }));
        QTest::qWait(300);
        QCOMPARE(target->fires.load(), 1);
    }
};

PADSIGN_TEST_MAIN(tst_NSTimerAddition)
#include "tst_NSTimerAddition.moc"
