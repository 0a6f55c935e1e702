/*
 * Keeps one process-wide background flag, fed by the application's state changes once start() has
 * connected to them; setInBackground() posts the matching lifecycle notification only when the
 * flag actually flips.
 */
#include "platform/system/Lifecycle.h"

#include "platform/system/NotificationCenter.h"

#include <QGuiApplication>

namespace {

bool &backgroundFlag()
{
    static bool background = false;
    return background;
}

} // namespace

void Lifecycle::start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // Inactive matches neither branch, so a window that only loses focus leaves the flag as it
    // was.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden)
            setInBackground(true);
        else if (state == Qt::ApplicationActive)
            setInBackground(false);
    });
}

void Lifecycle::setInBackground(bool background)
{
    if (backgroundFlag() == background)
        return;
    backgroundFlag() = background;
    NotificationCenter::defaultCenter().post(background ? UIApplicationDidEnterBackgroundNotification
                                                        : UIApplicationDidBecomeActiveNotification);
}

bool Lifecycle::isInBackground()
{
    return backgroundFlag();
}
