#include "app/AppDelegate.h"
#include "base/KQHUDTool.h"
#include "category/CLLocationManagerZeq.h"
#include "category/UIFontZeqRuntimeFont.h"
#include "platform/system/Application.h"
#include "platform/system/Device.h"
#include "platform/system/MemoryPressureMonitor.h"
#include "platform/widgets/Window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Application::prepare();
    // Before the application starts, as the platform loads the class.
    CLLocationManagerZeq::load();
    QApplication app(argc, argv);
    Device::setProfile(Device::fromArguments(QApplication::arguments()));

    KQHUDTool::load();
    // Fonts made before this line keep their size; every plain system font made after it is scaled.
    UIFontZeqRuntimeFont::load();

    MemoryPressureMonitor::startForApplication();

    Window window; // the launch configuration's window
    AppDelegate delegate;
    delegate.window = &window;
    delegate.didFinishLaunchingWithOptions();
    return QApplication::exec();
}
