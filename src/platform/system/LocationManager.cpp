/*
 * Routes every manager's setter through one atomic function pointer, where null stands for the
 * built-in store, so callers and exchangers both always end up with a callable setter.
 */
#include "platform/system/LocationManager.h"

#include <atomic>

namespace {

// Exchanged once at start-up, before any manager exists; read on the main thread.
std::atomic<LocationManager::Setter> setter{nullptr};

} // namespace

LocationManager::LocationManager(QObject *parent) : QObject(parent) {}

void LocationManager::setAllowsBackgroundLocationUpdates(bool allows)
{
    Setter implementation = setter.load();
    (implementation ? implementation : &storeAllowsBackgroundLocationUpdates)(this, allows);
}

LocationManager::Setter LocationManager::exchangeAllowsBackgroundLocationUpdates(Setter implementation)
{
    const Setter previous = setter.exchange(implementation);
    // Never hands back null, so a guard can forward to what it received even on the first
    // exchange.
    return previous ? previous : &storeAllowsBackgroundLocationUpdates;
}

void LocationManager::storeAllowsBackgroundLocationUpdates(LocationManager *manager, bool allows)
{
    manager->m_allowsBackgroundLocationUpdates = allows;
}
