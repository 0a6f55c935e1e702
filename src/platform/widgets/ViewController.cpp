/*
 * Runs the screen lifecycle: a screen loads once, appears over the key window when presented and
 * leaves it on dismissal, with each hook called in order around the show and the hide. A presenter
 * owns its presented screen through a shared pointer, while the screen keeps only a weak link
 * back, which dismissal clears.
 */
#include "platform/widgets/ViewController.h"

#include "platform/widgets/NavigationController.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/Window.h"

#include <QPainter>
#include <QStyleOption>

// Emits changed on every call, even when the title is the same.
void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItem(const BarButtonItem &item)
{
    m_left = item;
    Q_EMIT changed();
}

ViewController::ViewController(QWidget *parent)
    : QWidget(parent), m_navigationItem(new NavigationItem(this))
{
    // Screens are opaque unless they clear their background themselves.
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(false);
    // Every screen hears of memory pressure, whether on top, under others or off screen.
    NotificationCenter::defaultCenter().addObserver(this, UIApplicationDidReceiveMemoryWarningNotification,
                                                    [this](const Notification &) { didReceiveMemoryWarning(); });
}

ViewController::~ViewController() = default;

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before viewDidLoad runs, so a call made from inside viewDidLoad returns at once instead
    // of loading twice.
    m_loaded = true;
    viewDidLoad();
    Q_EMIT viewDidLoadCompleted();
}

NavigationController *ViewController::navigationController() const
{
    return m_navigationController.data();
}

void ViewController::presentViewController(const ViewControllerPtr &vc, bool animated,
                                           std::function<void()> completion)
{
    Q_UNUSED(animated);
    // One presented screen at a time: a second request while one is shown is ignored, as is a
    // request with no key window.
    if (!vc || m_presented)
        return;
    Window *window = Window::keyWindow();
    if (!window)
        return;
    m_presented = vc;
    vc->m_presenting = this;
    // Parented and sized before loading, so viewDidLoad already sees the window-sized geometry;
    // raise then puts it above the window's other children.
    vc->setParent(window);
    vc->setGeometry(window->rect());
    vc->loadViewIfNeeded();
    vc->viewWillAppear(animated);
    vc->show();
    vc->raise();
    vc->viewDidAppear(animated);
    if (completion)
        completion();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    // A presented screen with nothing of its own on top forwards the call to its presenter, which
    // dismisses it.
    if (!m_presented && m_presenting) {
        m_presenting->dismissViewControllerAnimated(animated, std::move(completion));
        return;
    }
    if (!m_presented)
        return;
    // The local pointer keeps the screen alive through the disappear hooks even when m_presented
    // was its last owner.
    ViewControllerPtr vc = std::move(m_presented);
    m_presented.reset();
    vc->viewWillDisappear(animated);
    vc->hide();
    vc->setParent(nullptr);
    vc->m_presenting = nullptr;
    vc->viewDidDisappear(animated);
    if (completion)
        completion();
}

void ViewController::paintEvent(QPaintEvent *event)
{
    // Lets style sheets such as "background-color" paint this plain widget subclass.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
