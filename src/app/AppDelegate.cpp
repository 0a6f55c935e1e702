#include "app/AppDelegate.h"

#include "app/HomeViewController.h"
#include "common/LZNavigationController.h"
#include "network/NetworkModel.h"
#include "platform/Lifecycle.h"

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
}
