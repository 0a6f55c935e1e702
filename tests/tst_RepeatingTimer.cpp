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
        QTest::qWait(150);
        QVERIFY2(log->fires().isEmpty(), "the first fire comes one interval after the start");
        QVERIFY(waitFor([&] { return log->fires().size() >= 4; }, 3000));
        const QList<qint64> fires = log->fires();
        QVERIFY2(fires.at(0) >= 195 && fires.at(0) < 400, qPrintable(QString::number(fires.at(0))));
        for (qsizetype i = 1; i < 4; ++i) {
            const qint64 gap = fires.at(i) - fires.at(i - 1);
            QVERIFY2(gap >= 150 && gap <= 300, qPrintable(QString::number(gap)));
        }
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
            QVERIFY(waitFor([&] { return !timer->isValid(); }, 1000));
        }
        const qsizetype count = log->fires().size();
        QTest::qWait(250);
        QCOMPARE(log->fires().size(), count);
    }

    void invalidatingBeforeTheFirstFire()
    {
        auto target = std::make_shared<Target>();
        auto timer = RepeatingTimer::scheduledTimer(100ms, std::weak_ptr<Target>(target), &Target::fire);
        timer->invalidate();
        QTest::qWait(300);
        QVERIFY(target->log->fires().isEmpty());
    }
};

PADSIGN_TEST_MAIN(tst_RepeatingTimer)
#include "tst_RepeatingTimer.moc"
