/*
 * Keeps one process-wide device profile, the pad's until setProfile replaces it, and derives every
 * Device and Screen value from it. fromArguments picks a profile from the command line or the
 * stored user default. Screen scales design values by the ratio of the profile's size to the fixed
 * design size of its kind.
 */
#include "platform/system/Device.h"

#include "platform/system/UserDefaults.h"

#include <QSysInfo>

#include <sys/utsname.h>

namespace {

Device::Profile &currentProfile()
{
    // A function-local static is made on first use, so a read before any setProfile sees the pad.
    static Device::Profile profile = Device::pad();
    return profile;
}

} // namespace

Device::Profile Device::pad()
{
    return {QStringLiteral("iPad"), QSizeF(768, 1024), 2.0};
}

Device::Profile Device::phone()
{
    return {QStringLiteral("iPhone"), QSizeF(375, 667), 2.0};
}

Device::Profile Device::fromArguments(const QStringList &arguments)
{
    QString choice;
    const qsizetype index = arguments.indexOf(QStringLiteral("--device"));
    if (index >= 0 && index + 1 < arguments.size())
        choice = arguments.at(index + 1);
    // Scanned after the separate form, so a "--device=" argument overrides "--device <value>", and
    // the last "--device=" wins.
    for (const QString &argument : arguments) {
        if (argument.startsWith(QStringLiteral("--device=")))
            choice = argument.mid(9);
    }
    if (choice.isEmpty())
        choice = UserDefaults::standard().stringForKey(QStringLiteral("device"));
    // Any other value, in any case and including an unknown one, gives the pad.
    return choice.compare(QStringLiteral("phone"), Qt::CaseInsensitive) == 0 ? phone() : pad();
}

void Device::setProfile(const Profile &profile)
{
    currentProfile() = profile;
}

const Device::Profile &Device::profile()
{
    return currentProfile();
}

QString Device::model()
{
    return profile().model;
}

QString Device::name()
{
    return QSysInfo::machineHostName();
}

QString Device::machine()
{
    utsname system{};
    if (uname(&system) != 0)
        return {};
    return QString::fromLocal8Bit(system.machine);
}

bool Device::isPhone()
{
    return model() == QLatin1String("iPhone");
}

QRectF Screen::bounds()
{
    return QRectF(QPointF(0, 0), Device::profile().size);
}

qreal Screen::width()
{
    return Device::profile().size.width();
}

qreal Screen::height()
{
    return Device::profile().size.height();
}

qreal Screen::scale()
{
    return Device::profile().scale;
}

qreal Screen::hairline()
{
    return 1.0 / scale();
}

qreal Screen::designWidth()
{
    return Device::isPhone() ? 375.0 : 768.0;
}

qreal Screen::designHeight()
{
    return Device::isPhone() ? 667.0 : 1024.0;
}

// With the stock profiles the width equals the design width, so w(20) is 20. Only a profile of
// another size changes it: a phone model 750 points wide gives 20 * 750 / 375 = 40.
qreal Screen::w(qreal value)
{
    return value * width() / designWidth();
}

qreal Screen::h(qreal value)
{
    return value * height() / designHeight();
}

qreal Screen::w(qreal phone, qreal pad)
{
    return w(Device::isPhone() ? phone : pad);
}

qreal Screen::h(qreal phone, qreal pad)
{
    return h(Device::isPhone() ? phone : pad);
}
