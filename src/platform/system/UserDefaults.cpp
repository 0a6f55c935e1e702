/*
 * Keeps the user's defaults in one INI file in the application's configuration folder, behind one
 * process-wide instance. Every read and write takes the same mutex, so calls from several threads
 * reach the QSettings object one at a time.
 */
#include "platform/system/UserDefaults.h"

#include <QDir>
#include <QStandardPaths>

UserDefaults &UserDefaults::standard()
{
    // Built on first use, and C++ runs this construction once even when threads race to it.
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The folder is created first so that the INI file can be written even on a first run.
    QDir().mkpath(folder);
    m_settings = std::make_unique<QSettings>(folder + QStringLiteral("/defaults.ini"), QSettings::IniFormat);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->value(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    return objectForKey(key).toString();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return objectForKey(key).toBool();
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // A null value removes the key, so reading it back gives an invalid QVariant rather than a
    // stored null.
    if (value.isNull())
        m_settings->remove(key);
    else
        m_settings->setValue(key, value);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
}

void UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
}

QString UserDefaults::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}
