#pragma once

#include "platform/widgets/Window.h"

#include <QObject>
#include <QPointer>

// The application delegate: fills the window it is given and runs the launch sequence.
// Main thread.
class AppDelegate final : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);

    // The delegate of the running application, or null.
    [[nodiscard]] static AppDelegate *shared();

    QPointer<Window> window;

    bool didFinishLaunchingWithOptions();
    void initkeyboard();
};
