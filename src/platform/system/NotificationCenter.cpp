/*
 * Keeps a mutex-guarded list of observer entries, each with a guarded owner pointer, a raw key, a
 * name and a shared handler. post() snapshots the matching handlers under the lock and calls them
 * after releasing it, so a handler may add or remove observers or post again without deadlocking.
 */
#include "platform/system/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const QObject *owner, const QString &name, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    // The raw key stays usable for removal after the owner is gone, when the guarded pointer has
    // already turned null.
    m_entries.push_back({QPointer<const QObject>(owner), owner, name, std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::removeObserver(const QObject *owner)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [owner](const Entry &e) { return e.key == owner; });
}

void NotificationCenter::removeObserver(const QObject *owner, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [owner, &name](const Entry &e) { return e.key == owner && e.name == name; });
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    std::vector<std::pair<QPointer<const QObject>, std::shared_ptr<Handler>>> targets;
    {
        QMutexLocker lock(&m_mutex);
        // Owners that are gone take their observers with them.
        std::erase_if(m_entries, [](const Entry &e) { return e.owner.isNull(); });
        for (const Entry &e : m_entries) {
            if (e.name == name)
                targets.emplace_back(e.owner, e.handler);
        }
    }
    const Notification notification{name, userInfo};
    for (const auto &[owner, handler] : targets) {
        // An owner destroyed between the snapshot and this call is skipped.
        if (owner)
            (*handler)(notification);
    }
}
