/*
 * Builds a snapshot of the device's interfaces from QNetworkInterface, marking each as loopback,
 * wireless or cellular from its Qt type and name, and marking it wireless also from sysfs entries.
 * wifiIPv4 then picks an address out of such a snapshot.
 */
#include "platform/network/NetworkInterfaces.h"

#include <QFileInfo>
#include <QNetworkInterface>

namespace {

bool isCellular(const QString &name, QNetworkInterface::InterfaceType type)
{
    if (type == QNetworkInterface::Ppp || type == QNetworkInterface::Phonet ||
        type == QNetworkInterface::Ieee80216)
        return true;
    // Name prefixes catch modem links whose type is not reported as PPP or the like, such as
    // "wwan0" or "rmnet0".
    for (const char *prefix : {"wwan", "ppp", "rmnet", "ccmni"}) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

} // namespace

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
        entry.loopback =
            flags.testFlag(QNetworkInterface::IsLoopBack) || source.type() == QNetworkInterface::Loopback;
        // Wireless when Qt reports Wi-Fi or when sysfs under the default root has a wireless
        // entry.
        entry.wireless = source.type() == QNetworkInterface::Wifi || isWireless(entry.name);
        entry.cellular = isCellular(entry.name, source.type());
        const QList<QNetworkAddressEntry> addresses = source.addressEntries();
        for (const QNetworkAddressEntry &address : addresses) {
            // IPv6 entries are skipped.
            if (address.ip().protocol() == QAbstractSocket::IPv4Protocol)
                entry.ipv4.append(address.ip().toString());
        }
        result.append(entry);
    }
    return result;
}

bool NetworkInterfaces::isWireless(const QString &name, const QString &sysfsNetRoot)
{
    // An empty name would point at the root itself and a slash would leave the interface's own
    // folder, so both count as not wireless.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    const QString folder = sysfsNetRoot + QLatin1Char('/') + name;
    return QFileInfo::exists(folder + QStringLiteral("/wireless")) ||
           QFileInfo::exists(folder + QStringLiteral("/phy80211"));
}

QString NetworkInterfaces::wifiIPv4(const QList<Interface> &interfaces, const QString &name)
{
    for (const Interface &entry : interfaces) {
        // Interfaces without an IPv4 address are passed over, so the first chosen interface that
        // has one wins.
        const bool chosen = name.isEmpty() ? entry.wireless : entry.name == name;
        if (chosen && !entry.ipv4.isEmpty())
            return entry.ipv4.last();
    }
    return {};
}
