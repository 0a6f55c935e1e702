#pragma once

#include <QStringList>

// What must be settled before the application object exists.
class Application final
{
public:
    // Shared GL contexts for the web view; no web engine sandbox when running as root (it refuses
    // to start otherwise); no GPU on the offscreen platform.
    static void prepare();
    // Application name and organisation, which name the settings and data folders.
    static void setIdentity();
};
