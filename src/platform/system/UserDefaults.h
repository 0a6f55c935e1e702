#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The user defaults: a settings file in the application's configuration folder.
// Thread-safe.
class UserDefaults final
{
public:
    [[nodiscard]] static UserDefaults &standard();

    [[nodiscard]] QVariant objectForKey(const QString &key) const;
    // An absent key reads as the empty string.
    [[nodiscard]] QString stringForKey(const QString &key) const;
    [[nodiscard]] bool boolForKey(const QString &key) const;
    void setObject(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);
    // Writes pending changes to disk now.
    void synchronize();

    [[nodiscard]] QString fileName() const;

private:
    UserDefaults();

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
