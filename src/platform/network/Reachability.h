#pragma once

#include "platform/network/NetworkInterfaces.h"

#include <QNetworkInformation>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

// The network-reachability monitor: reports -1 (not yet known), 0 (not reachable), 1 (reachable over
// mobile data) or 2 (reachable over Wi-Fi or a wired local network) once right after it starts and
// then on every change.
//
// It listens to QNetworkInformation where a back end loads; otherwise (no NetworkManager, as on many
// tablets and build machines) it polls the interface list: an interface that is up, running, not a
// loopback and holds an IPv4 address makes the network reachable.
// Main thread: made, started and reporting there.
class Reachability final : public QObject
{
    Q_OBJECT
public:
    enum Status : int
    {
        Unknown = -1,
        NotReachable = 0,
        ReachableViaWWAN = 1,
        ReachableViaWiFi = 2
    };
    using InterfaceSource = std::function<QList<NetworkInterfaces::Interface>()>;
    using StatusBlock = std::function<void(int status)>;

    static constexpr int kDefaultPollMs = 3000;

    // The process-wide monitor.
    [[nodiscard]] static Reachability &sharedManager();

    explicit Reachability(QObject *parent = nullptr);

    // Watches only the given interface source, polled every pollMs; for tests and for machines
    // where the system's information is not wanted. Call before startMonitoring.
    void setInterfaceSource(InterfaceSource source, int pollMs = kDefaultPollMs);

    // Replaces the callback; it runs on the main thread for every report.
    void setReachabilityStatusChangeBlock(StatusBlock block);
    void startMonitoring();
    void stopMonitoring();
    [[nodiscard]] bool isMonitoring() const;
    // The last report, -1 before the first.
    [[nodiscard]] int status() const;

    // The state the interface list stands for.
    [[nodiscard]] static int statusFromInterfaces(const QList<NetworkInterfaces::Interface> &interfaces);
    // The state QNetworkInformation's report stands for.
    [[nodiscard]] static int statusFromInformation(QNetworkInformation::Reachability reachability,
                                                   QNetworkInformation::TransportMedium medium);

Q_SIGNALS:
    void statusChanged(int status);

private:
    void poll();
    void evaluateInformation();
    void report(int status, bool always);

    InterfaceSource m_source;
    int m_pollMs = kDefaultPollMs;
    bool m_injected = false;
    bool m_monitoring = false;
    int m_status = Unknown;
    StatusBlock m_block;
    QTimer m_timer;
    QPointer<QNetworkInformation> m_information; // owned by Qt, loaded once per process
};
