#include "platform/input/GestureRecognizer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWindow>

GestureRecognizer::GestureRecognizer(QWidget *view) : QObject(view), m_view(view)
{
    m_clock.start();
    // The window handle may not exist yet, so the filter sits on the application and keeps only
    // the events addressed to the view's window.
    QCoreApplication::instance()->installEventFilter(this);
}

GestureRecognizer::~GestureRecognizer()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void GestureRecognizer::report(State state)
{
    m_state = state;
    Q_EMIT action();
}

bool GestureRecognizer::hits(QPointF globalPosition) const
{
    if (!m_view || !m_view->isVisible())
        return false;
    QWidget *top = m_view->window();
    QWidget *hit = top->childAt(top->mapFromGlobal(globalPosition).toPoint());
    return hit && (hit == m_view || m_view->isAncestorOf(hit));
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
    if (!m_view || !watched->isWindowType())
        return false;
    QWidget *top = m_view->window();
    if (watched != top->windowHandle())
        return false;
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
            if (mouse->button() == Qt::LeftButton && hits(global))
                pointerPressed(toView(global), now());
            else
                pointerCancelled();
        } else if (event->type() == QEvent::MouseMove) {
            pointerMoved(toView(global), now());
        } else if (mouse->button() == Qt::LeftButton) {
            pointerReleased(toView(global), now());
        }
        return false;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (event->type() == QEvent::TouchCancel || touch->points().size() != 1) {
            pointerCancelled();
            return false;
        }
        const QEventPoint &point = touch->points().constFirst();
        const QPointF global = point.globalPosition();
        if (point.state() == QEventPoint::Pressed) {
            if (hits(global))
                pointerPressed(toView(global), now());
            else
                pointerCancelled();
        } else if (point.state() == QEventPoint::Released) {
            pointerReleased(toView(global), now());
        } else {
            pointerMoved(toView(global), now());
        }
        return false;
    }
    default:
        return false;
    }
}
