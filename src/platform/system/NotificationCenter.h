#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

struct Notification
{
    QString name;
    QVariantMap userInfo;
};

// Notifications posted by name with no object. Observers are tied to an owner and dropped when the
// owner is destroyed. post() delivers synchronously on the posting thread, in the order observers
// were added.
// Thread-safe.
class NotificationCenter final
{
public:
    using Handler = std::function<void(const Notification &)>;

    [[nodiscard]] static NotificationCenter &defaultCenter();

    void addObserver(const QObject *owner, const QString &name, Handler handler);
    void removeObserver(const QObject *owner);
    void removeObserver(const QObject *owner, const QString &name);
    void post(const QString &name, const QVariantMap &userInfo = {});

private:
    struct Entry
    {
        QPointer<const QObject> owner;
        const QObject *key = nullptr;
        QString name;
        std::shared_ptr<Handler> handler;
    };

    QMutex m_mutex;
    std::vector<Entry> m_entries;
};

// Names of the application's lifecycle notifications.
inline const QString UIApplicationDidBecomeActiveNotification = QStringLiteral("UIApplicationDidBecomeActiveNotification");
inline const QString UIApplicationDidEnterBackgroundNotification = QStringLiteral("UIApplicationDidEnterBackgroundNotification");
// Posted on the main thread when the system is short of memory; every screen answers it.
inline const QString UIApplicationDidReceiveMemoryWarningNotification = QStringLiteral("UIApplicationDidReceiveMemoryWarningNotification");
