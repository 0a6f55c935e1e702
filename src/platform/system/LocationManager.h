#pragma once

#include <QObject>

// The platform's location manager, as far as the application can reach it: whether the manager may
// go on delivering updates while the application is in the background. Nothing here starts the
// location service (this platform offers none); the flag is held for it.
//
// The setter runs through a process-wide implementation that a guard may exchange for its own, as
// the mobile platform lets a category exchange a method's implementation; the guard reaches the
// manager through the implementation it was handed back.
// Main thread.
class LocationManager final : public QObject
{
    Q_OBJECT
public:
    using Setter = void (*)(LocationManager *manager, bool allows);

    explicit LocationManager(QObject *parent = nullptr);

    void setAllowsBackgroundLocationUpdates(bool allows);
    [[nodiscard]] bool allowsBackgroundLocationUpdates() const { return m_allowsBackgroundLocationUpdates; }

    // Makes `implementation` the setter of every manager and returns the one it replaces.
    static Setter exchangeAllowsBackgroundLocationUpdates(Setter implementation);

private:
    // The platform's own setter.
    static void storeAllowsBackgroundLocationUpdates(LocationManager *manager, bool allows);

    bool m_allowsBackgroundLocationUpdates = false;
};
