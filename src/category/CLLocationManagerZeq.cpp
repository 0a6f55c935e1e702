/*
 * Replaces the location manager's background-updates setter with a guard. load swaps in the guard
 * once and keeps the previous setter in an atomic. The guard reads UIBackgroundModes from the main
 * information list before forwarding the call to that setter.
 */
#include "category/CLLocationManagerZeq.h"

#include "platform/system/InfoList.h"
#include "platform/system/LocationManager.h"

#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <mutex>

namespace {

// The manager's own setter, handed back when the guard took its place.
std::atomic<LocationManager::Setter> original{nullptr};

bool declaresLocationMode()
{
    const QVariant modes = InfoList::main().value(QStringLiteral("UIBackgroundModes"));
    // A missing key, or a value that is not a list, counts as undeclared.
    return modes.typeId() == QMetaType::QVariantList &&
           modes.toList().contains(QVariant(QStringLiteral("location")));
}

} // namespace

void CLLocationManagerZeq::load()
{
    static std::once_flag once;
    std::call_once(once, [] {
        original = LocationManager::exchangeAllowsBackgroundLocationUpdates(
            &CLLocationManagerZeq::swizzledSetAllowsBackgroundLocationUpdates);
    });
}

void CLLocationManagerZeq::swizzledSetAllowsBackgroundLocationUpdates(LocationManager *manager, bool allows)
{
    if (allows && !declaresLocationMode())
        return;
    // While no previous setter is stored, the call reaches nothing.
    if (const LocationManager::Setter setter = original.load())
        setter(manager, allows);
}
