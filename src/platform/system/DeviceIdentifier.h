#pragma once

#include <QString>

// The persistent per-device identifier: 32 lower-case hexadecimal digits, the same for every call
// and across restarts. Derived from the machine id where the system has one (never the machine id
// itself, which the system asks applications not to hand out), else a random one kept in the user
// defaults.
// Thread-safe.
class DeviceIdentifier final
{
public:
    [[nodiscard]] static QString identifier();

    // The application-specific identifier for a machine id: the first 16 bytes of
    // HMAC-SHA256(key = this application's fixed key, message = the machine id's 16 bytes), in hex.
    // Empty when the machine id is not 32 hexadecimal digits.
    [[nodiscard]] static QString fromMachineId(const QByteArray &machineId);

    // The random identifier kept in the user defaults, made and written to disk on first use. The
    // identifier of machines without a machine id.
    [[nodiscard]] static QString storedIdentifier();

    [[nodiscard]] static bool isValid(const QString &identifier);

    // The user-defaults key of the random identifier used where no machine id exists.
    static constexpr const char *kStoredIdentifierKey = "deviceidentifier";
};
