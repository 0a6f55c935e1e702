/*
 * Watches the application's input through an event filter and passes the subclass's input() only
 * pointer-type events addressed to the view's window. singlePointerInput() turns one mouse button
 * or finger into press, move, release and cancel hooks in view coordinates. The private steps
 * record the press target and the pointer's global position before calling those hooks, so
 * claimPointer() can later find the button the press holds down and send it a release at that
 * spot. Each filtered event's timestamp is stored first, so eventTime() matches the event being
 * handled.
 */
#include "platform/input/GestureRecognizer.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWindow>

#include <utility>

GestureRecognizer::GestureRecognizer(QWidget *view) : QObject(view), m_view(view)
{
    m_clock.start();
    // The window handle may not exist yet, so the filter sits on the application and keeps only
    // the events addressed to the view's window.
    QCoreApplication::instance()->installEventFilter(this);
}

GestureRecognizer::~GestureRecognizer()
{
    // Guarded because the application object may already be destroyed when the recogniser goes.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void GestureRecognizer::report(State state)
{
    // The state is set before the signal so that slots reading state() see the new one.
    m_state = state;
    Q_EMIT action();
}

void GestureRecognizer::claimPointer()
{
    // Taking and clearing the target means a second claim for the same pointer finds nothing to
    // release.
    const QPointer<QWidget> target = std::exchange(m_pressTarget, nullptr);
    // Walks from the pressed widget up through its parents, so a press on a child of a button
    // still finds the button; only the first pressed-down button gets the release.
    for (QWidget *widget = target; widget; widget = widget->parentWidget()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button || !button->isDown())
            continue;
        // A button fires when a press it holds down is released over it. Up first, then the release
        // that ends its press: the button ignores that release and everything else of this pointer.
        button->setDown(false);
        // Built at the last recorded pointer position with no buttons left down; the local, window
        // and global positions all derive from that one global point.
        QMouseEvent release(QEvent::MouseButtonRelease, button->mapFromGlobal(m_pointer),
                            button->window()->mapFromGlobal(m_pointer), m_pointer, Qt::LeftButton,
                            Qt::NoButton, QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(button, &release);
        break;
    }
}

bool GestureRecognizer::hits(QPointF globalPosition) const
{
    if (!m_view || !m_view->isVisible())
        return false;
    QWidget *hit = widgetAt(globalPosition);
    return hit && (hit == m_view || m_view->isAncestorOf(hit));
}

QWidget *GestureRecognizer::widgetAt(QPointF globalPosition) const
{
    if (!m_view)
        return nullptr;
    QWidget *top = m_view->window();
    // childAt() returns children of the top-level window only, never the window itself, and null
    // where no child lies.
    return top->childAt(top->mapFromGlobal(globalPosition).toPoint());
}

QPointF GestureRecognizer::toView(QPointF globalPosition) const
{
    return m_view ? m_view->mapFromGlobal(globalPosition) : globalPosition;
}

bool GestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Wheel:
    case QEvent::NativeGesture:
        break;
    default:
        return false;
    }
    // Keeping only window objects means each input is handled once, at the window, rather than
    // again at the widget it is then forwarded to.
    if (!m_view || !watched->isWindowType())
        return false;
    QWidget *top = m_view->window();
    // windowHandle() is null until the native window exists, and then no event matches.
    if (watched != top->windowHandle())
        return false;
    // Every event type let through above is a QInputEvent. The timestamp is recorded before
    // input() runs, so the hooks read the right time.
    m_eventTime = qint64(static_cast<QInputEvent *>(event)->timestamp());
    return input(event);
}

bool GestureRecognizer::singlePointerInput(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Touches are counted from the touch events themselves.
        if (mouse->source() != Qt::MouseEventNotSynthesized)
            return false;
        const QPointF global = mouse->globalPosition();
        if (event->type() == QEvent::MouseButtonPress) {
            // A right-button press, or any press off the view, cancels the pointer being tracked.
            if (mouse->button() == Qt::LeftButton && hits(global))
                pressed(global);
            else
                cancelled();
        } else if (event->type() == QEvent::MouseMove) {
            moved(global);
        } else if (mouse->button() == Qt::LeftButton) {
            released(global);
        }
        return false;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // A cancel, or an event carrying more than one point (a second finger), cancels the
        // tracked pointer.
        if (event->type() == QEvent::TouchCancel || touch->points().size() != 1) {
            cancelled();
            return false;
        }
        const QEventPoint &point = touch->points().constFirst();
        const QPointF global = point.globalPosition();
        if (point.state() == QEventPoint::Pressed) {
            if (hits(global))
                pressed(global);
            else
                cancelled();
        } else if (point.state() == QEventPoint::Released) {
            released(global);
        } else {
            moved(global);
        }
        return false;
    }
    default:
        return false;
    }
}

void GestureRecognizer::pressed(QPointF global)
{
    m_pressTarget = widgetAt(global);
    // The press position seeds m_pointer, so a claim made before any move still has a position.
    m_pointer = global;
    pointerPressed(toView(global), eventTime());
}

void GestureRecognizer::moved(QPointF global)
{
    m_pointer = global;
    pointerMoved(toView(global), eventTime());
}

void GestureRecognizer::released(QPointF global)
{
    m_pointer = global;
    pointerReleased(toView(global), eventTime());
    // Cleared only after the hook, so a claimPointer() made from inside pointerReleased still
    // reaches the button.
    m_pressTarget = nullptr;
}

void GestureRecognizer::cancelled()
{
    m_pressTarget = nullptr;
    pointerCancelled();
}
