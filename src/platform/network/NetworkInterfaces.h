#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The device's network interfaces as the application needs them: name, state, kind and IPv4
// addresses.
// Thread-safe.
class NetworkInterfaces final
{
public:
    struct Interface
    {
        QString name;
        bool up = false;
        bool running = false;
        bool loopback = false;
        bool wireless = false;
        bool cellular = false; // mobile data: PPP, WWAN and modem links
        QStringList ipv4;      // dotted-decimal, in the system's order
    };

    // The interfaces in the system's order; empty when the list cannot be read.
    [[nodiscard]] static QList<Interface> current();

    // Whether the kernel calls the interface wireless (sysfs "wireless" or "phy80211" entry).
    [[nodiscard]] static bool isWireless(const QString &name,
                                         const QString &sysfsNetRoot = QStringLiteral("/sys/class/net"));

    // The IPv4 address of the Wi-Fi interface: the interface called `name` when a name is given,
    // else the first wireless interface with an IPv4 address; its last IPv4 address wins. Empty when
    // there is none.
    [[nodiscard]] static QString wifiIPv4(const QList<Interface> &interfaces, const QString &name = {});
};
