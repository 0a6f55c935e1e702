/*
 * Tests the memory-pressure monitor in four parts: its static parser for the "some avg10" share in
 * pressure text, its polling of a file at a short interval, how start fails on a missing or
 * foreign file, and the static warning that reaches each live ViewController. The polling test
 * rewrites a temporary file in place. Between writes it waits past two polling intervals, so the
 * monitor reads each share before the next replaces it. A check on the running system skips itself
 * where no default pressure path exists.
 */
#include "platform/system/MemoryPressureMonitor.h"
#include "platform/widgets/ViewController.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryFile>

using namespace TestSupport;

namespace {

// Builds two-line pressure text in which only the "some" avg10 share varies, written with two
// decimals: 12.5 gives "some avg10=12.50 avg60=0.00 ...".
QByteArray pressureText(double someAvg10)
{
    return "some avg10=" + QByteArray::number(someAvg10, 'f', 2) +
           " avg60=0.00 avg300=0.00 total=1234\n"
           "full avg10=0.00 avg60=0.00 avg300=0.00 total=0\n";
}

// Counts the warnings it receives, passing each on to the base class before counting.
class CountingScreen final : public ViewController
{
public:
    int warnings = 0;
    void didReceiveMemoryWarning() override
    {
        ViewController::didReceiveMemoryWarning();
        ++warnings;
    }
};

} // namespace

class tst_MemoryPressureMonitor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void someAvg10_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("calm") << pressureText(0) << 0.0;
        QTest::newRow("stalling") << pressureText(12.5) << 12.5;
        // The "full" line comes first and carries a higher share, so the parser must pick the
        // value by the "some" label, not by line order.
        QTest::newRow("full line first") << QByteArray("full avg10=50.00 avg60=0.00 avg300=0.00 total=9\n"
                                                       "some avg10=3.25 avg60=0.00 avg300=0.00 total=9\n")
                                         << 3.25;
        // No "some" line, empty text and a value that is not a number each give -1.0.
        QTest::newRow("no some line")
            << QByteArray("full avg10=50.00 avg60=0.00 avg300=0.00 total=9\n") << -1.0;
        QTest::newRow("empty") << QByteArray() << -1.0;
        QTest::newRow("garbage") << QByteArray("some avg10=abc\n") << -1.0;
    }
    void someAvg10()
    {
        QFETCH(QByteArray, text);
        QFETCH(double, expected);
        QCOMPARE(MemoryPressureMonitor::someAvg10(text), expected);
    }

    // Where no trigger can be armed the averages are read: a rise to 10 % reports once, and again
    // only after the share fell below 5 %.
    void averages_data()
    {
        QTest::addColumn<QList<double>>("shares");
        QTest::addColumn<int>("reports");
        QTest::newRow("never high") << QList<double>{0, 5, 9.99} << 0;
        QTest::newRow("rises once and stays") << QList<double>{0, 10, 25, 12} << 1;
        QTest::newRow("starts high") << QList<double>{20} << 1;
        // 6 does not fall below 5, so the second 15 is no new rise and only the first 15 reports.
        QTest::newRow("dips but not below half") << QList<double>{15, 6, 15} << 1;
        QTest::newRow("falls below half, rises again") << QList<double>{15, 4.9, 15} << 2;
    }
    void averages()
    {
        QFETCH(QList<double>, shares);
        QFETCH(int, reports);
        QTemporaryFile file;
        QVERIFY(file.open());
        auto write = [&](double share) {
            file.resize(0);
            file.seek(0);
            file.write(pressureText(share));
            file.flush();
        };
        // Past the monitor's next reading, so that it reads every share written.
        constexpr int pollMs = 20;
        auto nextReading = [] { return waitPast(2 * pollMs); };
        // The first share is written before start and removed from the list, so the first reading
        // already sees it ("starts high" reports from that alone) and the loop writes only the
        // rest.
        write(shares.takeFirst());
        MemoryPressureMonitor monitor;
        QSignalSpy spy(&monitor, &MemoryPressureMonitor::pressure);
        QVERIFY(monitor.start(file.fileName(), pollMs));
        QCOMPARE(monitor.mode(), MemoryPressureMonitor::Mode::Polling);
        for (double share : shares) {
            QVERIFY(nextReading());
            write(share);
        }
        // One more wait so that the last share written is read before the reports are counted.
        QVERIFY(nextReading());
        QCOMPARE(spy.count(), reports);
        // An ordinary file is never written to.
        QCOMPARE(file.size(), pressureText(shares.isEmpty() ? 20 : shares.constLast()).size());
    }

    void unreadable_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no such file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a pressure file") << QByteArray("hello\n");
    }
    void unreadable()
    {
        QFETCH(QByteArray, content);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(content);
        file.flush();
        // For the empty row the path is the temporary name with ".none" appended, a file the test
        // never creates; "hello\n" is a real file that is not pressure text. Both must make start
        // return false and leave the mode Off.
        const QString path = content.isEmpty() ? file.fileName() + QStringLiteral(".none") : file.fileName();
        MemoryPressureMonitor monitor;
        QVERIFY(!monitor.start(path, 20));
        QCOMPARE(monitor.mode(), MemoryPressureMonitor::Mode::Off);
    }

    void followsThisSystem()
    {
        if (MemoryPressureMonitor::defaultPath().isEmpty())
            QSKIP("this kernel offers no pressure-stall information");
        MemoryPressureMonitor monitor;
        QVERIFY(monitor.start());
        QVERIFY(monitor.mode() != MemoryPressureMonitor::Mode::Off);
        qInfo("watching %s by %s", qPrintable(monitor.path()),
              monitor.mode() == MemoryPressureMonitor::Mode::Trigger ? "trigger" : "reading the averages");
    }

    void everyScreenHearsTheWarning()
    {
        // The inner block's controller goes out of scope, and sending pending DeferredDelete
        // events runs any deferred deletion, so that controller is gone before the warning is
        // posted.
        auto shown = ViewController::make<CountingScreen>();
        auto underneath = ViewController::make<CountingScreen>();
        {
            auto gone = ViewController::make<CountingScreen>();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The counts are compared right after the call with no event loop in between, so each live
        // controller must have received the warning by the time the call returns, exactly once.
        MemoryPressureMonitor::postMemoryWarning();
        QCOMPARE(shown->warnings, 1);
        QCOMPARE(underneath->warnings, 1);
    }
};

PADSIGN_TEST_MAIN(tst_MemoryPressureMonitor)
#include "tst_MemoryPressureMonitor.moc"
