#pragma once

#include <QByteArray>
#include <QVariantMap>

// The application's information list: what the platform is told about the application before it
// runs, such as the modes it may keep running in while in the background ("UIBackgroundModes"). It
// ships as the property list resource ":/Info.plist".
// Main thread.
class InfoList final
{
public:
    // The application's list, read on first use; empty when the resource is missing or unreadable.
    [[nodiscard]] static QVariantMap main();
    // Replaces the application's list for the rest of the process (tests).
    static void setMain(const QVariantMap &list);
    // The dictionary at the root of a property list in either form; empty for anything else.
    [[nodiscard]] static QVariantMap fromData(const QByteArray &data);

    InfoList() = delete;
};
