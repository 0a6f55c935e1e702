/*
 * Sets up the application's navigation stack. The constructor calls initialize, so the shared bar
 * look is in place before any of this controller's bars show. initWithRootViewController loads the
 * view and pushes the root. viewDidLoad ties the swipe-back gesture to
 * gestureRecognizerShouldBegin. The push override flags every screen above the root to hide the
 * bottom bar.
 */
#include "common/LZNavigationController.h"

#include "common/JQColorManager.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/NavigationBar.h"

#include <mutex>

LZNavigationController::LZNavigationController(QWidget *parent) : NavigationController(parent)
{
    initialize();
    setObjectName(QStringLiteral("navigationController"));
}

void LZNavigationController::initialize()
{
    static std::once_flag once;
    // call_once makes every later construction skip this, so changes made to the shared appearance
    // elsewhere are not overwritten.
    std::call_once(once, [] {
        NavigationBar::Appearance &look = NavigationBar::appearance();
        // The pairs are read each time a bar is drawn, so the bars follow a change of appearance.
        look.barTintColor = DynamicColor([] { return JQColorManager::sharedMemory().JQWhite(); });
        look.translucent = false;
        look.titleColor = DynamicColor([] { return JQColorManager::sharedMemory().JQBlackText(); });
        look.titleFont = Font::systemFontOfSize(18);
        // 0.2 of full intensity on each channel, about RGB(51, 51, 51), opaque.
        look.tintColor = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f);
    });
}

std::shared_ptr<LZNavigationController> LZNavigationController::initWithRootViewController(const ViewControllerPtr &root)
{
    auto nav = ViewController::make<LZNavigationController>();
    nav->loadViewIfNeeded();
    // The stack is still empty here, so the root is not flagged to hide the bottom bar.
    nav->pushViewController(root, false);
    return nav;
}

void LZNavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    // The delegate captures this; the gesture belongs to this controller, so it is asked only
    // while the controller exists.
    setInteractivePopGestureDelegate([this] { return gestureRecognizerShouldBegin(); });
}

bool LZNavigationController::gestureRecognizerShouldBegin() const
{
    // With only the root, size is 1: no swipe can begin and the root cannot be swiped away.
    return viewControllers().size() > 1;
}

void LZNavigationController::pushViewController(const ViewControllerPtr &vc, bool animated)
{
    // A null screen is passed to the base push unflagged; only screens above an existing one get
    // the flag.
    if (vc && !viewControllers().isEmpty())
        vc->setHidesBottomBarWhenPushed(true);
    NavigationController::pushViewController(vc, animated);
}

void LZNavigationController::back()
{
    popViewControllerAnimated(true);
}
