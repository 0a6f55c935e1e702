/*
 * Makes the device identifier once per process, under a mutex. Where the system's machine id is 32
 * hex digits, the identifier is an HMAC of that id; otherwise it is a random UUID kept in the user
 * defaults. The cached value is never reset, so a later change to either source is seen only after
 * a restart.
 */
#include "platform/system/DeviceIdentifier.h"

#include "platform/system/UserDefaults.h"

#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

namespace {

// Fixed key of this application, so that its identifier cannot be matched with other programs'
// identifiers or with the machine id.
constexpr char kApplicationKey[] = "padsign.device-identifier.v1";

QString makeIdentifier()
{
    const QString derived = DeviceIdentifier::fromMachineId(QSysInfo::machineUniqueId());
    return derived.isEmpty() ? DeviceIdentifier::storedIdentifier() : derived;
}

} // namespace

QString DeviceIdentifier::storedIdentifier()
{
    UserDefaults &defaults = UserDefaults::standard();
    const QString key = QLatin1String(DeviceIdentifier::kStoredIdentifierKey);
    QString stored = defaults.stringForKey(key);
    if (!DeviceIdentifier::isValid(stored)) {
        // Id128 has no braces or dashes, so the new value is 32 hex digits and passes isValid. It
        // is written and synchronized at once, so a restart reads it back.
        stored = QUuid::createUuid().toString(QUuid::Id128).toLower();
        defaults.setObject(stored, key);
        defaults.synchronize();
    }
    return stored;
}

QString DeviceIdentifier::identifier()
{
    static QMutex mutex;
    static QString cached;
    QMutexLocker lock(&mutex);
    if (cached.isEmpty())
        cached = makeIdentifier();
    return cached;
}

QString DeviceIdentifier::fromMachineId(const QByteArray &machineId)
{
    // Trimmed and lower-cased first, so an upper-case id or one ending in a newline still
    // validates.
    const QString text = QString::fromLatin1(machineId).trimmed().toLower();
    if (!isValid(text))
        return {};
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QByteArray::fromHex(text.toLatin1()), QByteArray(kApplicationKey), QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.left(16).toHex());
}

bool DeviceIdentifier::isValid(const QString &identifier)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(identifier).hasMatch();
}
