#include "platform/widgets/Window.h"

#include "platform/system/Device.h"
#include "platform/system/Lifecycle.h"

#include <QEvent>
#include <QPointer>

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
