/*
 * Runs the inspection list screen. It builds its OrderListViewModel and OrderListView on first
 * request, and because mainview() passes viewmodel(), that first call creates both. The view is
 * kept filling the screen's bounds, and each appearance starts the list view's refresh header. A
 * record sent on the view model's cellselectSubject is announced through signingScreenRequested
 * and, when a navigation controller exists, pushed as a ZJImageSignViewController.
 */
#include "workorders/OrderListViewController.h"

#include "platform/reactive/Subject.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/RefreshHeader.h"
#include "workorders/OrderListView.h"
#include "workorders/OrderListViewModel.h"
#include "workorders/ZJImageSignViewController.h"

void OrderListViewController::viewDidLoad()
{
    KQViewController::viewDidLoad();
    navigationItem()->setTitle(QStringLiteral("质检派单列表"));
}

void OrderListViewController::viewWillAppear(bool animated)
{
    KQViewController::viewWillAppear(animated);
    // The login screen hides the bar only while it is on top.
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    // On every appearance, also when coming back from the signing screen: page 1 again.
    mainview()->freshHeader()->beginRefreshing();
}

void OrderListViewController::kq_addSubviews()
{
    mainview()->setParent(this);
    mainview()->setGeometry(rect());
    mainview()->show();
}

void OrderListViewController::resizeEvent(QResizeEvent *event)
{
    KQViewController::resizeEvent(event);
    // Uses the member, not mainview(), so a resize that comes before the view exists does not
    // create it.
    if (m_mainview)
        m_mainview->setGeometry(rect());
}

void OrderListViewController::kq_bindViewModel()
{
    // Lasts as long as this screen and never keeps it alive.
    viewmodel()->cellselectSubject()->subscribeNext(this, [this](const QVariant &value) {
        // Values of any other type are ignored.
        if (value.metaType() == QMetaType::fromType<OrderModel>())
            pushSigningScreen(value.value<OrderModel>());
    });
}

OrderListView *OrderListViewController::mainview()
{
    // Passing viewmodel() creates the view model first if it does not exist yet.
    if (!m_mainview)
        m_mainview = KQView::initWithViewModel<OrderListView>(viewmodel(), this);
    return m_mainview;
}

OrderListViewModel *OrderListViewController::viewmodel()
{
    if (!m_viewmodel)
        m_viewmodel = KQViewModel::alloc<OrderListViewModel>(this);
    return m_viewmodel;
}

void OrderListViewController::pushSigningScreen(const OrderModel &ordermodel)
{
    // Emitted before the navigation check, so listeners learn of the tap even when nothing can be
    // pushed.
    Q_EMIT signingScreenRequested(ordermodel);
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto screen = ViewController::make<ZJImageSignViewController>();
    screen->setOrdermodel(ordermodel);
    nav->pushViewController(screen, true);
}
