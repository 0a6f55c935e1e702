/*
 * Keeps a weak pointer to the delegate for shared() and runs the launch sequence. Crash reporting,
 * the keyboard settings and lifecycle tracking start first, then the network model starts
 * monitoring and its updateFound signal is wired to showUpdate. After that the home screen becomes
 * the window's root and a delayed task starts the update check. The prompt is only built when the
 * network model reports an offer, and the destructor cancels a check still pending.
 */
#include "app/AppDelegate.h"

#include "app/HomeViewController.h"
#include "app/Version.h"
#include "common/LZNavigationController.h"
#include "common/UpdateAlert.h"
#include "network/NetworkModel.h"
#include "platform/input/KeyboardManager.h"
#include "platform/system/CrashReporter.h"
#include "platform/system/Dispatch.h"
#include "platform/system/Lifecycle.h"
#include "platform/widgets/Font.h"

namespace {

// Milliseconds between showing the window and starting the update check.
constexpr int kUpdateCheckDelayMs = 300;

QPointer<AppDelegate> &sharedDelegate()
{
    // A QPointer, so shared() returns null once the delegate is destroyed.
    static QPointer<AppDelegate> delegate;
    return delegate;
}

} // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    // The delegate constructed last replaces any earlier one.
    sharedDelegate() = this;
}

AppDelegate::~AppDelegate()
{
    NetworkModel::sharedNetworkModel()->cancelUpdateCheck();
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
    NetworkModel *model = NetworkModel::sharedNetworkModel();
    model->startMonitoring();
    // The network layer finds the newer build; the prompt is a screen's business.
    connect(model, &NetworkModel::updateFound, this, &AppDelegate::showUpdate);

    // Requires window to have been set before this call, as main does.
    auto nav = LZNavigationController::initWithRootViewController(ViewController::make<HomeViewController>());
    window->setRootViewController(nav);
    window->setBackgroundColor(Qt::transparent);
    window->makeKeyAndVisible();
    // The update check is queued only after the window is visible, so an offer never arrives
    // before the home screen exists.
    Dispatch::after(kUpdateCheckDelayMs, this, [] { NetworkModel::sharedNetworkModel()->checkUpdate(); });
    return true;
}

void AppDelegate::showUpdate(const VersionFile::Offer &offer)
{
    auto *alert = KQView::init<UpdateAlert>();
    alert->show(offer.versionName, offer.versionNote, offer.url, offer.forced);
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
