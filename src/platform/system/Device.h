#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

// The device this application believes it runs on: the model string, the screen bounds in points and
// the scale. The main window is the screen; its size is the profile's size.
// Main thread.
class Device final
{
public:
    struct Profile
    {
        QString model;     // "iPad" or "iPhone"
        QSizeF size;       // screen bounds in points
        qreal scale = 2.0; // pixels per point
    };

    [[nodiscard]] static Profile pad();
    [[nodiscard]] static Profile phone();

    // Picks the profile from "--device phone|pad" in the arguments, else the user default "device",
    // else the pad.
    [[nodiscard]] static Profile fromArguments(const QStringList &arguments);

    static void setProfile(const Profile &profile);
    [[nodiscard]] static const Profile &profile();

    [[nodiscard]] static QString model();
    // The host's name stands in for the device's user-visible name.
    [[nodiscard]] static QString name();
    // The hardware identifier the system reports (uname's machine field, e.g. "x86_64").
    [[nodiscard]] static QString machine();
    [[nodiscard]] static bool isPhone();
};

// Screen geometry and the design-unit helpers: layouts are written for a 375 x 667 phone or a
// 768 x 1024 pad and scaled by the actual width (horizontal values) or height (vertical values).
// Main thread.
class Screen final
{
public:
    [[nodiscard]] static QRectF bounds();
    [[nodiscard]] static qreal width();
    [[nodiscard]] static qreal height();
    [[nodiscard]] static qreal scale();
    // One device pixel, in points.
    [[nodiscard]] static qreal hairline();

    [[nodiscard]] static qreal designWidth();
    [[nodiscard]] static qreal designHeight();
    // Horizontal design value -> points.
    [[nodiscard]] static qreal w(qreal value);
    // Vertical design value -> points.
    [[nodiscard]] static qreal h(qreal value);
    // Picks the phone or the pad value, then scales it.
    [[nodiscard]] static qreal w(qreal phone, qreal pad);
    [[nodiscard]] static qreal h(qreal phone, qreal pad);
};
