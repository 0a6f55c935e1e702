/*
 * Tests the mapping from network state to a status number and the polling monitor that reports it.
 * statusFromInterfaces and statusFromInformation are pure functions checked against data tables.
 * The monitor tests replace the real interface list with a lambda through setInterfaceSource,
 * which must be called before startMonitoring. After each start a first report comes
 * asynchronously, and later reports come only when the status changes, on the main thread.
 * stopMonitoring silences it. The shared instance is checked against whatever back end the machine
 * provides.
 */
#include "platform/network/Reachability.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QThread>

using namespace TestSupport;

namespace {

using Interface = NetworkInterfaces::Interface;

// Builds a fake interface whose kind comes from its name: exactly "lo" is loopback, a "wl" prefix
// is wireless and a "wwan" prefix is cellular. So kModem counts as cellular and kWifi as wireless.
Interface iface(const QString &name, bool up, bool running, const QStringList &ipv4)
{
    Interface entry;
    entry.name = name;
    entry.up = up;
    entry.running = running;
    entry.loopback = name == QLatin1String("lo");
    entry.wireless = name.startsWith(QLatin1String("wl"));
    entry.cellular = name.startsWith(QLatin1String("wwan"));
    entry.ipv4 = ipv4;
    return entry;
}

const Interface kLoopback = iface("lo", true, true, {"127.0.0.1"});
const Interface kEthernet = iface("eth0", true, true, {"10.0.0.5"});
const Interface kWifi = iface("wlan0", true, true, {"192.168.1.9"});
const Interface kModem = iface("wwan0", true, true, {"100.64.1.2"});

} // namespace

// Registers the list type so that it can be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(QList<NetworkInterfaces::Interface>)

class tst_Reachability : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromInterfaces_data()
    {
        QTest::addColumn<QList<Interface>>("interfaces");
        QTest::addColumn<int>("status");
        // The rows show the rules. Loopback never counts. An interface counts only if it is up,
        // running and has an IPv4 address. Cellular alone gives 1, and any other usable interface
        // gives 2, even next to cellular.
        QTest::newRow("nothing") << QList<Interface>{} << 0;
        QTest::newRow("loopback alone") << QList<Interface>{kLoopback} << 0;
        QTest::newRow("wired") << QList<Interface>{kLoopback, kEthernet} << 2;
        QTest::newRow("wifi") << QList<Interface>{kLoopback, kWifi} << 2;
        QTest::newRow("wifi down") << QList<Interface>{kLoopback,
                                                       iface("wlan0", false, false, {"192.168.1.9"})}
                                   << 0;
        // Up but not running is treated as unusable.
        QTest::newRow("cable unplugged") << QList<Interface>{iface("eth0", true, false, {"10.0.0.5"})} << 0;
        QTest::newRow("wifi without address") << QList<Interface>{iface("wlan0", true, true, {})} << 0;
        QTest::newRow("mobile data") << QList<Interface>{kLoopback, kModem} << 1;
        QTest::newRow("mobile data and wifi") << QList<Interface>{kModem, kWifi} << 2;
    }
    void fromInterfaces()
    {
        QFETCH(QList<Interface>, interfaces);
        QFETCH(int, status);
        QCOMPARE(Reachability::statusFromInterfaces(interfaces), status);
    }

    void fromInformation_data()
    {
        using R = QNetworkInformation::Reachability;
        using T = QNetworkInformation::TransportMedium;
        QTest::addColumn<R>("reachability");
        QTest::addColumn<T>("medium");
        QTest::addColumn<int>("status");
        // Only Unknown reachability yields -1. With Online, only the Cellular medium gives 1, and
        // an unknown medium falls back to 2.
        QTest::newRow("unknown") << R::Unknown << T::Unknown << -1;
        QTest::newRow("disconnected") << R::Disconnected << T::WiFi << 0;
        QTest::newRow("local ethernet") << R::Local << T::Ethernet << 2;
        QTest::newRow("site wifi") << R::Site << T::WiFi << 2;
        QTest::newRow("online cellular") << R::Online << T::Cellular << 1;
        QTest::newRow("online unknown medium") << R::Online << T::Unknown << 2;
    }
    void fromInformation()
    {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(QNetworkInformation::TransportMedium, medium);
        QFETCH(int, status);
        QCOMPARE(Reachability::statusFromInformation(reachability, medium), status);
    }

    void reportsAfterStartAndOnEveryChange()
    {
        QList<Interface> current{kLoopback};
        Reachability monitor;
        // The lambda captures current by reference, so each later assignment to current changes
        // what the next poll returns.
        monitor.setInterfaceSource([&current] { return current; }, 20);
        QList<int> reports;
        QList<bool> onMainThread;
        monitor.setReachabilityStatusChangeBlock([&](int status) {
            reports.append(status);
            onMainThread.append(QThread::currentThread() == qApp->thread());
        });
        // Before any poll the status starts at -1.
        QCOMPARE(monitor.status(), -1);

        monitor.startMonitoring();
        // startMonitoring does not call the block synchronously; the first report is queued to the
        // main thread.
        QVERIFY(reports.isEmpty()); // reported from the main queue, right after the start
        QVERIFY(waitFor([&] { return reports.size() == 1; }, 10000));
        QCOMPARE(reports, QList<int>{0});

        QTest::qWait(100); // several polls without a change report nothing
        QCOMPARE(reports.size(), 1);

        // Each assignment changes the computed status: wired gives 2, cellular alone gives 1, and
        // cellular plus Wi-Fi gives 2. So each step waits for exactly one more report.
        current = {kLoopback, kEthernet};
        QVERIFY(waitFor([&] { return reports.size() == 2; }, 10000));
        current = {kModem};
        QVERIFY(waitFor([&] { return reports.size() == 3; }, 10000));
        current = {kModem, kWifi};
        QVERIFY(waitFor([&] { return reports.size() == 4; }, 10000));
        QCOMPARE(reports, (QList<int>{0, 2, 1, 2}));
        QCOMPARE(monitor.status(), 2);
        QCOMPARE(onMainThread, QList<bool>(4, true));

        // After stopping, an empty interface list would map to 0, yet no report arrives.
        monitor.stopMonitoring();
        current = {};
        QTest::qWait(100);
        QCOMPARE(reports.size(), 4);
    }

    // Both starts see the same Wi-Fi status of 2, so the second report proves that a restart
    // reports even when nothing changed.
    void theFirstReportComesEvenWhenUnchanged()
    {
        const QList<Interface> current{kWifi};
        Reachability monitor;
        monitor.setInterfaceSource([&current] { return current; }, 20);
        QSignalSpy spy(&monitor, &Reachability::statusChanged);
        monitor.startMonitoring();
        QVERIFY(spy.wait(10000));
        monitor.stopMonitoring();
        monitor.startMonitoring();
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), 2);
    }

    void theSharedMonitorReportsOnThisMachine()
    {
        // Whatever back end loads here, a first report arrives and is one of the four states.
        Reachability &shared = Reachability::sharedManager();
        // sharedManager hands back the same instance on every call.
        QCOMPARE(&Reachability::sharedManager(), &shared);
        QSignalSpy spy(&shared, &Reachability::statusChanged);
        shared.startMonitoring();
        QVERIFY(spy.wait(30000));
        const int status = spy.first().first().toInt();
        // The first reported value must lie in the range -1 to 2.
        QVERIFY2(status >= -1 && status <= 2, qPrintable(QString::number(status)));
        shared.stopMonitoring();
    }
};

PADSIGN_TEST_MAIN(tst_Reachability)
#include "tst_Reachability.moc"
