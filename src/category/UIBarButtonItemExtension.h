#pragma once

#include "platform/widgets/ViewController.h"

#include <QString>

#include <functional>

class QObject;

// Bar button factories.
// Main thread.
class UIBarButtonItemExtension final
{
public:
    // A bar item whose own view is a new Button with the two named images as its background for the
    // normal and the highlighted state. A tap runs action while target lives (target may be null:
    // then as long as the button lives); an empty action does nothing. The bar gives the button its frame.
    [[nodiscard]] static BarButtonItem itemWithImage(const QString &image, const QString &highImage,
                                                     const QObject *target, std::function<void()> action);

    UIBarButtonItemExtension() = delete;
};
