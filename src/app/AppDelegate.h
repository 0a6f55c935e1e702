#pragma once

#include "network/VersionFile.h"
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
    // A version file still on its way is not shown once the delegate is gone.
    ~AppDelegate() override;

    // The delegate of the running application, or null.
    [[nodiscard]] static AppDelegate *shared();

    QPointer<Window> window;

    // The launch sequence; 0.3 s after the home screen shows, the update check runs.
    bool didFinishLaunchingWithOptions();
    void initkeyboard();
    // Shows the update prompt for a newer build.
    void showUpdate(const VersionFile::Offer &offer);
};
