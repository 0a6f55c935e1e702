#include "platform/widgets/Window.h"

#include "platform/system/Device.h"
#include "platform/system/Lifecycle.h"

#include <QChildEvent>
#include <QEvent>
#include <QPointer>

#include <algorithm>

namespace {

QPointer<Window> &keyWindowRef()
{
    static QPointer<Window> window;
    return window;
}

} // namespace

Window::Window(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("padsign"));
    setFixedSize(Screen::bounds().size().toSize());
}

Window::~Window()
{
    // Screens are owned by their shared pointers, not by the window: the root and whatever it
    // presents (an alert, a modal screen) leave before the window deletes its children.
    for (ViewController *vc = m_root.get(); vc; vc = vc->presentedViewController())
        vc->setParent(nullptr);
}

Window *Window::keyWindow()
{
    return keyWindowRef().data();
}

QWidget *Window::firstSubview() const
{
    // Children are kept in stacking order, lowest first.
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow())
            return widget;
    }
    return nullptr;
}

void Window::setRootViewController(const ViewControllerPtr &vc)
{
    if (m_root)
        m_root->setParent(nullptr);
    m_root = vc;
    if (!vc)
        return;
    vc->setParent(this);
    vc->setGeometry(rect());
    vc->loadViewIfNeeded();
    vc->show();
    vc->lower();
}

void Window::setBackgroundColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(color.alpha() > 0);
    setAttribute(Qt::WA_TranslucentBackground, color.alpha() == 0);
}

void Window::makeKeyAndVisible()
{
    keyWindowRef() = this;
    if (m_root)
        m_root->viewWillAppear(false);
    show();
    if (m_root)
        m_root->viewDidAppear(false);
}

void Window::keepOnTop(QWidget *child, Layer layer)
{
    if (!child || child->parentWidget() != this || isKeptOnTop(child))
        return;
    m_kept.append(Kept{child, layer});
    restack();
}

bool Window::isKeptOnTop(const QWidget *child) const
{
    return std::any_of(m_kept.cbegin(), m_kept.cend(),
                       [child](const Kept &kept) { return kept.widget && kept.widget == child; });
}

void Window::restack()
{
    if (m_restacking)
        return;
    m_restacking = true;
    m_kept.removeIf([this](const Kept &kept) { return !kept.widget || kept.widget->parentWidget() != this; });
    QList<Kept> order = m_kept;
    std::stable_sort(order.begin(), order.end(),
                     [](const Kept &a, const Kept &b) { return a.layer < b.layer; });
    for (const Kept &kept : std::as_const(order))
        kept.widget->raise();
    m_restacking = false;
}

bool Window::event(QEvent *event)
{
    // A new child comes in on top of the others; a child raised later (a presented screen, a dialog)
    // tells only itself, so every child is watched for that.
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType()) {
            child->installEventFilter(this);
            restack();
        }
    } else if (event->type() == QEvent::ChildRemoved) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        m_kept.removeIf([child](const Kept &kept) { return !kept.widget || kept.widget == child; });
    }
    return QWidget::event(event);
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ZOrderChange && watched->parent() == this)
        restack();
    return QWidget::eventFilter(watched, event);
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_root)
        m_root->setGeometry(rect());
}

void Window::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || keyWindow() != this)
        return;
    // A minimised window is an application in the background.
    Lifecycle::setInBackground(isMinimized());
}
