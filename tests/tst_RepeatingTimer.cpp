#include "platform/system/RepeatingTimer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QThread>

#include <mutex>

using namespace TestSupport;
using namespace std::chrono_literals;

namespace {

// When the fires came and on which thread; outlives the target.
class Log final
{
public:
    Log() { m_clock.start(); }

    void add()
    {
        std::lock_guard lock(m_mutex);
        m_fires.append(m_clock.elapsed());
        m_threads.append(QThread::currentThread());
    }
    [[nodiscard]] QList<qint64> fires() const
    {
        std::lock_guard lock(m_mutex);
        return m_fires;
    }
    [[nodiscard]] QList<QThread *> threads() const
    {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

private:
    QElapsedTimer m_clock;
    mutable std::mutex m_mutex;
    QList<qint64> m_fires;
    QList<QThread *> m_threads;
};

class Target final
{
public:
    void fire() { log->add(); }
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

} // namespace

class tst_RepeatingTimer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firesEveryIntervalOffTheMainThread()
    {
        auto target = std::make_shared<Target>();
        const std::shared_ptr<Log> log = target->log;
        auto timer = RepeatingTimer::scheduledTimer(200ms, std::weak_ptr<Target>(target), &Target::fire);
        QVERIFY(waitFor([&] { return log->fires().size() >= 4; }, 20000));
        // Times count from before the start. The fires fall on whole intervals after the start, one
        // to an interval however late each comes: the k-th is never before k intervals, and the first
        // never before one.
        const QList<qint64> fires = log->fires();
        for (qsizetype i = 0; i < fires.size(); ++i)
            QVERIFY2(fires.at(i) >= 200 * (i + 1),
                     qPrintable(QStringLiteral("fire %1 at %2 ms").arg(i).arg(fires.at(i))));
        for (QThread *thread : log->threads())
            QVERIFY(thread != QCoreApplication::instance()->thread());
        QVERIFY(timer->isValid());
    }

    void stops_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("invalidated") << "invalidate";
        QTest::newRow("released") << "release";
        QTest::newRow("target gone") << "target";
    }
    void stops()
    {
        QFETCH(QString, how);
        auto target = std::make_shared<Target>();
        const std::shared_ptr<Log> log = target->log;
        auto timer = RepeatingTimer::scheduledTimer(50ms, std::weak_ptr<Target>(target), &Target::fire);
        QVERIFY(waitFor([&] { return log->fires().size() >= 2; }));
        if (how == QLatin1String("invalidate")) {
            timer->invalidate();
            QVERIFY(!timer->isValid());
        } else if (how == QLatin1String("release")) {
            timer.reset();
        } else {
            target.reset();
            QVERIFY(waitFor([&] { return !timer->isValid(); }, 10000));
        }
        // A fire already under way may still end (and log) after this point; no later one starts.
        const qsizetype count = log->fires().size();
        QTest::qWait(250);
        QVERIFY2(log->fires().size() <= count + 1, qPrintable(QString::number(log->fires().size() - count)));
    }

    void invalidatingBeforeTheFirstFire()
    {
        auto target = std::make_shared<Target>();
        const auto started = RepeatingTimer::Clock::now();
        auto timer = RepeatingTimer::scheduledTimer(100ms, std::weak_ptr<Target>(target), &Target::fire);
        timer->invalidate();
        // A test held up past the first fire's time may find that one under way; none other.
        const bool beforeTheFirst = RepeatingTimer::Clock::now() < started + 100ms;
        QTest::qWait(300);
        QVERIFY(target->log->fires().size() <= (beforeTheFirst ? 0 : 1));
    }
};

PADSIGN_TEST_MAIN(tst_RepeatingTimer)
#include "tst_RepeatingTimer.moc"
