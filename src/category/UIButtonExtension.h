#pragma once

#include <QColor>
#include <QString>

#include <functional>

class Button;
class QObject;
class QWidget;

// Button factories and a fixed title-below-image layout.
// Main thread.
class UIButtonExtension final
{
public:
    // The standard dialog button: title in white (normal and highlighted) on RGB(50,165,254), system
    // font 16, corner radius 1 with clipping, sized to its content. imageName (may be empty) gives the
    // normal image and "<name>_highlighted" the highlighted one. action (may be empty) runs on a tap
    // while target lives; without an action the button has none.
    [[nodiscard]] static Button *buttonWithTitle(const QString &title, const QString &imageName,
                                                 const QObject *target, std::function<void()> action,
                                                 QWidget *parent = nullptr);
    // A plain button: title, title colour, system font of the size; optional normal/"_highlighted"
    // images and background images by name. No colour, corner, size or action.
    [[nodiscard]] static Button *buttonWithTitleColor(const QString &title, const QColor &color,
                                                      qreal fontSize, const QString &imageName,
                                                      const QString &backImageName);
    // A plain button with title, title colour and background image, all for the normal state only.
    [[nodiscard]] static Button *buttonWithTitleTitleColor(const QString &title, const QColor &titleColor,
                                                           const QString &backImageName);

    // Type 0 puts the title below the image; every other type leaves the button as it is.
    static void setTitlePositionWithType(Button *button, int type);

    UIButtonExtension() = delete;
};
