#include "category/NSTimerAddition.h"
#include "platform/system/RepeatingTimer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <atomic>
#include <limits>

using namespace TestSupport;
using namespace std::chrono_literals;

namespace {

class Counter final
{
public:
    void fire() { ++fires; }
    std::atomic<int> fires = 0;
};

struct Running
{
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    std::unique_ptr<RepeatingTimer> timer;
};

Running start(RepeatingTimer::Interval interval)
{
    Running running;
    running.timer =
        RepeatingTimer::scheduledTimer(interval, std::weak_ptr<Counter>(running.counter), &Counter::fire);
    return running;
}

} // namespace

class tst_NSTimerAddition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pauseStopsFiring()
    {
        Running running = start(60ms);
        QVERIFY(waitFor([&] { return running.counter->fires >= 1; }));
        NSTimerAddition::pauseTimer(*running.timer);
        const int fires = running.counter->fires;
        QTest::qWait(400);
        QCOMPARE(running.counter->fires.load(), fires);
        QVERIFY(running.timer->isValid());
    }

    void pauseBeforeTheFirstFire()
    {
        Running running = start(100ms);
        NSTimerAddition::pauseTimer(*running.timer);
        QTest::qWait(350);
        QCOMPARE(running.counter->fires.load(), 0);
    }

    void resumeFiresNowThenOnTheInterval()
    {
        // A long interval: any fire soon after the resume is the resume's own.
        Running running = start(400ms);
        NSTimerAddition::pauseTimer(*running.timer);
        QTest::qWait(600);
        QCOMPARE(running.counter->fires.load(), 0);
        QElapsedTimer clock;
        clock.start();
        NSTimerAddition::resumeTimer(*running.timer);
        QVERIFY(waitFor([&] { return running.counter->fires == 1; }, 1000));
        QVERIFY2(clock.elapsed() < 150, qPrintable(QString::number(clock.elapsed())));
        // The next one follows an interval later, not sooner.
        QTest::qWait(250);
        QCOMPARE(running.counter->fires.load(), 1);
        QVERIFY(waitFor([&] { return running.counter->fires == 2; }, 1000));
        QVERIFY2(clock.elapsed() >= 395, qPrintable(QString::number(clock.elapsed())));
    }

    void resumeAfterAnInterval()
    {
        Running running = start(1000ms);
        NSTimerAddition::pauseTimer(*running.timer);
        QElapsedTimer clock;
        clock.start();
        NSTimerAddition::resumeTimerAfterTimeInterval(*running.timer, 0.3);
        QTest::qWait(200);
        QCOMPARE(running.counter->fires.load(), 0);
        QVERIFY(waitFor([&] { return running.counter->fires == 1; }, 1000));
        QVERIFY2(clock.elapsed() >= 295 && clock.elapsed() < 600,
                 qPrintable(QString::number(clock.elapsed())));
    }

    void resumeAfterAnIntervalMovesAnEarlierFireBack()
    {
        // Not paused first: the due fire moves too.
        Running running = start(100ms);
        NSTimerAddition::resumeTimerAfterTimeInterval(*running.timer, 0.5);
        QTest::qWait(350);
        QCOMPARE(running.counter->fires.load(), 0);
        QVERIFY(waitFor([&] { return running.counter->fires >= 1; }, 1000));
    }

    void unusableIntervals_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("firesSoon");
        QTest::newRow("negative: at once") << -5.0 << true;
        QTest::newRow("not a number: left paused") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinite: stays paused") << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("beyond the clock: stays paused") << 1.0e300 << false;
    }
    void unusableIntervals()
    {
        QFETCH(double, seconds);
        QFETCH(bool, firesSoon);
        Running running = start(100ms);
        NSTimerAddition::pauseTimer(*running.timer);
        NSTimerAddition::resumeTimerAfterTimeInterval(*running.timer, seconds);
        QTest::qWait(300);
        QCOMPARE(running.counter->fires.load() > 0, firesSoon);
        QVERIFY(running.timer->isValid());
    }

    void invalidatedTimerIgnoresResume_data()
    {
        QTest::addColumn<QString>("resume");
        QTest::newRow("resumeTimer") << "now";
        QTest::newRow("resumeTimerAfterTimeInterval") << "after";
    }
    void invalidatedTimerIgnoresResume()
    {
        QFETCH(QString, resume);
        Running running = start(60ms);
        NSTimerAddition::pauseTimer(*running.timer);
        running.timer->invalidate();
        if (resume == QLatin1String("now"))
            NSTimerAddition::resumeTimer(*running.timer);
        else
            NSTimerAddition::resumeTimerAfterTimeInterval(*running.timer, 0.05);
        QTest::qWait(300);
        QCOMPARE(running.counter->fires.load(), 0);
        QVERIFY(!running.timer->isValid());
    }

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
