#include "app/AppDelegate.h"

#include "app/HomeViewController.h"
#include "app/Version.h"
#include "common/LZNavigationController.h"
#include "network/NetworkModel.h"
#include "platform/system/CrashReporter.h"
#include "platform/widgets/Font.h"
#include "platform/input/KeyboardManager.h"
#include "platform/system/Lifecycle.h"

namespace {

QPointer<AppDelegate> &sharedDelegate()
{
    static QPointer<AppDelegate> delegate;
    return delegate;
}

} // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    sharedDelegate() = this;
}

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate().data();
}

bool AppDelegate::didFinishLaunchingWithOptions()
{
    CrashReporter::start(Version::appIdentifier());
    initkeyboard();
    Lifecycle::start();
    NetworkModel::sharedNetworkModel()->startMonitoring();

    auto nav = LZNavigationController::initWithRootViewController(ViewController::make<HomeViewController>());
    window->setRootViewController(nav);
    window->setBackgroundColor(Qt::transparent);
    window->makeKeyAndVisible();
    return true;
}

void AppDelegate::initkeyboard()
{
    KeyboardManager &manager = KeyboardManager::sharedManager();
    manager.setEnable(true);
    manager.setShouldResignOnTouchOutside(true);
    manager.setShouldToolbarUsesTextFieldTintColor(true);
    manager.setToolbarManageBehaviour(KeyboardManager::BySubviews);
    manager.setEnableAutoToolbar(true);
    manager.setShouldShowToolbarPlaceholder(true);
    manager.setPlaceholderFont(Font::systemFontOfSize(14));
    manager.setKeyboardDistanceFromTextField(10);
}
