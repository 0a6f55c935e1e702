/*
 * Implements the core group of SvUDIDTools: the server address kept in the user defaults, an
 * upper-case MD5 digest, lenient reads of reply values, JSON flattened to one line, the alert
 * sound and a device-information map. Every function is static; the only state kept between calls
 * is the alert-sound id, which playMp3 sets. getPhoneINFO takes its address from getIPAddress.
 */
#include "common/SvUDIDTools.h"

#include "network/ApiUrls.h"
#include "platform/network/NetworkInterfaces.h"
#include "platform/system/Device.h"
#include "platform/system/DeviceIdentifier.h"
#include "platform/system/SystemSound.h"
#include "platform/system/UserDefaults.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <atomic>

namespace {

const QString kSocketAddressKey = QStringLiteral("socketaddress");
const QString kAlertSound = QStringLiteral(":/sounds/alert.mp3");

// The process-wide alert-sound id; 0 until the sound is first registered.
std::atomic<quint32> alertSoundId{0};

} // namespace

QString SvUDIDTools::getSocketAddress()
{
    const QVariant stored = UserDefaults::standard().objectForKey(kSocketAddressKey);
    const QString address = stored.toString();
    // A null text from the stored value comes back as an empty, non-null one.
    return address.isEmpty() ? QString(QLatin1String("")) : address;
}

void SvUDIDTools::setSocketAddress(const QString &address)
{
    UserDefaults &defaults = UserDefaults::standard();
    // The defaults drop null values; an empty address is still an address that was set.
    defaults.setObject(address.isNull() ? QString(QLatin1String("")) : address, kSocketAddressKey);
    defaults.synchronize();
}

QString SvUDIDTools::md532BitUpper(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Hashing stops at the first zero byte, so "ab\0c" is hashed as the two bytes "ab".
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QJsonValue SvUDIDTools::StringForSomeTag(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    if (value.isUndefined() || value.isNull())
        return QString(QLatin1String(""));
    // The literal text "(null)" counts as missing; other strings, numbers and objects come back
    // unchanged.
    if (value.isString() && value.toString() == QLatin1String("(null)"))
        return QString(QLatin1String(""));
    return value;
}

QString SvUDIDTools::convertToJsonData(const QJsonValue &object)
{
    QByteArray json;
    if (object.isObject())
        json = QJsonDocument(object.toObject()).toJson(QJsonDocument::Indented);
    else if (object.isArray())
        json = QJsonDocument(object.toArray()).toJson(QJsonDocument::Indented);
    else
        return QString(QLatin1String(""));
    QString text = QString::fromUtf8(json);
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

void SvUDIDTools::playMp3()
{
    SystemSound &sound = SystemSound::shared();
    // A nonzero id is stored and played. A zero id skips this block, so only the play below runs,
    // with the id from an earlier call, or 0.
    if (const quint32 id = sound.registerSound(kAlertSound)) {
        alertSoundId = id;
        sound.play(id);
    }
    // After a successful registration, this plays the same id a second time.
    sound.play(alertSoundId);
}

QVariantMap SvUDIDTools::getPhoneINFO()
{
    QVariantMap info;
    // Only the identifier, model and name may be left out, so the map holds five to seven entries.
    const auto addIfPresent = [&info](const char *key, const QString &value) {
        if (!value.isEmpty())
            info.insert(QLatin1String(key), value);
    };
    addIfPresent("padid", DeviceIdentifier::identifier());
    info.insert(QStringLiteral("padip"), getIPAddress());
    info.insert(QStringLiteral("padport"), QLatin1String(ApiSocketPort));
    info.insert(QStringLiteral("padmac"), QStringLiteral("0.0.0.0"));
    info.insert(QStringLiteral("networkid"), QStringLiteral("0.0.0.0"));
    addIfPresent("padtype", Device::model());
    addIfPresent("padname", Device::name());
    return info;
}

QString SvUDIDTools::getIPAddress()
{
    const QString preferred = UserDefaults::standard().stringForKey(QLatin1String(kWifiInterfaceKey));
    const QString address = NetworkInterfaces::wifiIPv4(NetworkInterfaces::current(), preferred);
    // An empty address becomes the text "error", which getPhoneINFO stores under "padip".
    return address.isEmpty() ? QStringLiteral("error") : address;
}
