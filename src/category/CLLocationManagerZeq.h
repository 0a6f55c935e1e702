#pragma once

class LocationManager;

// Guards background location updates: once loaded, a manager is allowed to keep delivering updates
// in the background only when the application's information list declares the "location" background
// mode. Turning them off always goes through.
class CLLocationManagerZeq final
{
public:
    // Installs the guard in place of the manager's setter; the first call does it, later ones nothing.
    // Called at start-up, before the application object exists.
    static void load();
    // The guard: NO reaches the manager; YES only with the "location" background mode, otherwise it is
    // dropped without a message.
    static void swizzledSetAllowsBackgroundLocationUpdates(LocationManager *manager, bool allows);

    CLLocationManagerZeq() = delete;
};
