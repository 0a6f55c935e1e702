#include "platform/input/GestureRecognizer.h"

#include <QCoreApplication>
#include <QEvent>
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
