/*
 * Base screen behaviour shared by every screen. The constructor ties the subclass hooks to the
 * viewDidLoadCompleted signal. viewDidLoad adds a back item that calls backBtn on screens that are
 * not the root of a stack. The appear and disappear overrides toggle the navigation bar for
 * screens whose hidesNavigationBarWhileShown returns true.
 */
#include "base/KQViewController.h"

#include "platform/widgets/NavigationController.h"

KQViewController::KQViewController(QWidget *parent) : ViewController(parent)
{
    // The context object drops the connection with the screen, so it never keeps the screen alive.
    connect(this, &ViewController::viewDidLoadCompleted, this, [this] {
        // Subviews are added before binding, so a binding can already reach them.
        kq_addSubviews();
        kq_bindViewModel();
    });
}

KQViewController::KQViewController(QObject *viewModel, QWidget *parent) : KQViewController(parent)
{
    Q_UNUSED(viewModel);
}

void KQViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    NavigationController *nav = navigationController();
    // A stack of two or more means a screen lies below this one; a root screen, or one outside any
    // stack, gets no back item.
    if (nav && nav->viewControllers().size() >= 2)
        navigationItem()->setLeftBarButtonItem({QStringLiteral("backimg"), [this] { backBtn(); }});
}

void KQViewController::backBtn()
{
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void KQViewController::didReceiveMemoryWarning()
{
    ViewController::didReceiveMemoryWarning();
}

void KQViewController::viewWillAppear(bool animated)
{
    NavigationController *nav = navigationController();
    // Without a navigation controller there is no bar to toggle.
    if (hidesNavigationBarWhileShown() && nav)
        nav->setNavigationBarHidden(true, animated);
    ViewController::viewWillAppear(animated);
}

void KQViewController::viewWillDisappear(bool animated)
{
    NavigationController *nav = navigationController();
    if (hidesNavigationBarWhileShown() && nav)
        nav->setNavigationBarHidden(false, animated);
    ViewController::viewWillDisappear(animated);
}
