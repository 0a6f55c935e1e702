/*
 * Takes a snapshot of the host's network interfaces with their up, running and loopback flags and
 * their IPv4 addresses. An interface counts as wireless when Qt reports it as Wi-Fi or when a
 * "wireless" or "phy80211" entry exists in its folder under the given sysfs root. The snapshot
 * then gives the IPv4 address of a named interface, or of the first wireless one.
 */
#include "platform/NetworkInterfaces.h"

#include <QFileInfo>
#include <QNetworkInterface>

QList<NetworkInterfaces::Interface> NetworkInterfaces::current()
{
    QList<Interface> result;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &source : all) {
        Interface entry;
        entry.name = source.name();
        const QNetworkInterface::InterfaceFlags flags = source.flags();
        entry.up = flags.testFlag(QNetworkInterface::IsUp);
        entry.running = flags.testFlag(QNetworkInterface::IsRunning);
        // Either the flag or the interface type is enough to mark loopback.
        entry.loopback = flags.testFlag(QNetworkInterface::IsLoopBack) || source.type() == QNetworkInterface::Loopback;
        entry.wireless = source.type() == QNetworkInterface::Wifi || isWireless(entry.name);
        const QList<QNetworkAddressEntry> addresses = source.addressEntries();
        for (const QNetworkAddressEntry &address : addresses) {
            if (address.ip().protocol() == QAbstractSocket::IPv4Protocol)
                entry.ipv4.append(address.ip().toString());
        }
        result.append(entry);
    }
    return result;
}

bool NetworkInterfaces::isWireless(const QString &name, const QString &sysfsNetRoot)
{
    // A name containing '/' could point the lookup outside the root folder, and an empty name
    // would test the root itself. Both therefore count as not wireless.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    const QString folder = sysfsNetRoot + QLatin1Char('/') + name;
    return QFileInfo::exists(folder + QStringLiteral("/wireless")) || QFileInfo::exists(folder + QStringLiteral("/phy80211"));
}

QString NetworkInterfaces::wifiIPv4(const QList<Interface> &interfaces, const QString &name)
{
    for (const Interface &entry : interfaces) {
        // An empty name selects the first wireless interface; otherwise the name must match
        // exactly.
        const bool chosen = name.isEmpty() ? entry.wireless : entry.name == name;
        // Chosen interfaces without IPv4 are skipped. The last address of the first one that has
        // an address wins, and an empty string means none was found.
        if (chosen && !entry.ipv4.isEmpty())
            return entry.ipv4.last();
    }
    return {};
}
