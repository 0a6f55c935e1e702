/*
 * Tracks whether the network can be reached and reports the status through statusChanged and an
 * optional block. startMonitoring uses the QNetworkInformation backend when one loads and supports
 * reachability; otherwise it polls an interface source on a repeating timer. A source set with
 * setInterfaceSource always selects polling. Each path reports once right after the start, even
 * when the status is unchanged, and after that only on a change.
 */
#include "platform/network/Reachability.h"

#include <QCoreApplication>

Reachability &Reachability::sharedManager()
{
    // Parented to the application object, so it goes away with it.
    static QPointer<Reachability> shared;
    if (!shared)
        shared = new Reachability(QCoreApplication::instance());
    return *shared;
}

Reachability::Reachability(QObject *parent) : QObject(parent), m_source(&NetworkInterfaces::current)
{
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &Reachability::poll);
}

// Takes effect only for a startMonitoring call made afterwards; a pollMs of 0 or below becomes 1
// ms.
void Reachability::setInterfaceSource(InterfaceSource source, int pollMs)
{
    m_source = std::move(source);
    m_pollMs = qMax(1, pollMs);
    m_injected = true;
}

void Reachability::setReachabilityStatusChangeBlock(StatusBlock block)
{
    m_block = std::move(block);
}

void Reachability::startMonitoring()
{
    if (m_monitoring)
        return;
    m_monitoring = true;

    // A default backend is loaded only when no instance exists yet.
    if (!m_injected && (QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend())) {
        m_information = QNetworkInformation::instance();
        const bool hasReachability = m_information->supports(QNetworkInformation::Feature::Reachability);
        if (hasReachability) {
            connect(m_information, &QNetworkInformation::reachabilityChanged, this,
                    &Reachability::evaluateInformation);
            connect(m_information, &QNetworkInformation::transportMediumChanged, this,
                    &Reachability::evaluateInformation);
            // The first report comes right after the start, from the main queue.
            QTimer::singleShot(0, this, [this] {
                // Drops the first report when monitoring was stopped before it ran.
                if (m_monitoring)
                    report(statusFromInformation(m_information->reachability(),
                                                 m_information->transportMedium()),
                           true);
            });
            return;
        }
        // A backend without reachability support falls back to polling.
        m_information = nullptr;
    }

    QTimer::singleShot(0, this, [this] {
        if (!m_monitoring)
            return;
        report(statusFromInterfaces(m_source()), true);
        // The timer starts only after the first report, so polling begins one interval later.
        m_timer.start(m_pollMs);
    });
}

void Reachability::stopMonitoring()
{
    m_monitoring = false;
    m_timer.stop();
    if (m_information)
        disconnect(m_information, nullptr, this, nullptr);
    m_information = nullptr;
}

bool Reachability::isMonitoring() const
{
    return m_monitoring;
}

int Reachability::status() const
{
    return m_status;
}

void Reachability::poll()
{
    if (m_monitoring)
        report(statusFromInterfaces(m_source()), false);
}

void Reachability::evaluateInformation()
{
    if (m_monitoring && m_information)
        report(statusFromInformation(m_information->reachability(), m_information->transportMedium()), false);
}

void Reachability::report(int status, bool always)
{
    // always lets the first report through even when the status equals the stored one.
    if (!always && status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
    if (m_block)
        m_block(status);
}

int Reachability::statusFromInterfaces(const QList<NetworkInterfaces::Interface> &interfaces)
{
    bool cellular = false;
    for (const NetworkInterfaces::Interface &entry : interfaces) {
        // An interface counts only when it is up, running, not loopback and has an IPv4 address.
        if (!entry.up || !entry.running || entry.loopback || entry.ipv4.isEmpty())
            continue;
        // Any usable non-cellular interface decides at once: wlan0 and rmnet0 both up gives
        // ReachableViaWiFi.
        if (!entry.cellular)
            return ReachableViaWiFi; // Wi-Fi or a wired local network: the dealership server is there
        cellular = true;
    }
    return cellular ? ReachableViaWWAN : NotReachable;
}

int Reachability::statusFromInformation(QNetworkInformation::Reachability reachability,
                                        QNetworkInformation::TransportMedium medium)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Unknown:
        return Unknown;
    case QNetworkInformation::Reachability::Disconnected:
        return NotReachable;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        // The server sits on the dealership's own network, so a local link is enough.
        return medium == QNetworkInformation::TransportMedium::Cellular ? ReachableViaWWAN : ReachableViaWiFi;
    }
    // Reached only for a value outside the listed cases.
    return Unknown;
}
