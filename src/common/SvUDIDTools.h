#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

// The application's utility class: the stored server address, the password digest, safe reads of
// parsed replies, compact JSON, the alert sound and the device information.
// Thread-safe (the alert sound plays on the main thread).
class SvUDIDTools final
{
public:
    SvUDIDTools() = delete;

    // The stored server address as the user typed it, or "" when none is stored.
    [[nodiscard]] static QString getSocketAddress();
    // Stores the address and writes the user defaults to disk before returning.
    static void setSocketAddress(const QString &address);

    // MD5 of the text's UTF-8 bytes (up to a first zero byte) as 32 upper-case hex digits.
    [[nodiscard]] static QString md532BitUpper(const QString &text);

    // The value under the key; "" for a missing key, a JSON null or the text "(null)".
    [[nodiscard]] static QJsonValue StringForSomeTag(const QJsonObject &dictionary, const QString &key);

    // The object (a dictionary or an array) as JSON text without any space, line feed or carriage
    // return, spaces inside string values included. "" for a value that is neither.
    [[nodiscard]] static QString convertToJsonData(const QJsonValue &object);

    // Requests the alert sound twice in immediate succession.
    static void playMp3();

    // A new dictionary with "padid", "padip", "padport", "padmac", "networkid", "padtype" and
    // "padname"; the caller owns it and may add its own entries.
    [[nodiscard]] static QVariantMap getPhoneINFO();

    // The IPv4 address of the Wi-Fi interface, or "error".
    [[nodiscard]] static QString getIPAddress();

    // The user-defaults key naming the interface that counts as Wi-Fi; without it the first
    // wireless interface counts.
    static constexpr const char *kWifiInterfaceKey = "wifiinterface";
};
