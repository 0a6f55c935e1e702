#include "platform/input/TapGestureRecognizer.h"

#include <QLineF>
#include <QMouseEvent>
#include <QTouchEvent>

TapGestureRecognizer::TapGestureRecognizer(QWidget *view, int numberOfTapsRequired)
    : GestureRecognizer(view), m_required(qMax(1, numberOfTapsRequired))
{
}

void TapGestureRecognizer::press(QPointF position, qint64 timeMs)
{
    if (m_count > 0 &&
        (timeMs - m_lastReleaseTime > kMaxGapMs || QLineF(position, m_firstPosition).length() > kSpread))
        m_count = 0;
    m_pressed = true;
    m_pressPosition = position;
    m_pressTime = timeMs;
    if (m_count == 0)
        m_firstPosition = position;
}

void TapGestureRecognizer::move(QPointF position)
{
    if (m_pressed && QLineF(position, m_pressPosition).length() > kSlop)
        cancel();
}

void TapGestureRecognizer::release(QPointF position, qint64 timeMs)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (timeMs - m_pressTime > kMaxPressMs || QLineF(position, m_pressPosition).length() > kSlop) {
        m_count = 0;
        return;
    }
    m_lastReleaseTime = timeMs;
    if (++m_count < m_required)
        return;
    m_count = 0;
    m_location = position;
    report(State::Ended);
    setState(State::Possible);
}

void TapGestureRecognizer::cancel()
{
    m_pressed = false;
    m_count = 0;
}

bool TapGestureRecognizer::input(QEvent *event)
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
                press(toView(global), now());
            else
                cancel();
        } else if (event->type() == QEvent::MouseMove) {
            move(toView(global));
        } else if (mouse->button() == Qt::LeftButton) {
            release(toView(global), now());
        }
        return false;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (event->type() == QEvent::TouchCancel || touch->points().size() != 1) {
            cancel();
            return false;
        }
        const QEventPoint &point = touch->points().constFirst();
        const QPointF global = point.globalPosition();
        if (point.state() == QEventPoint::Pressed) {
            if (hits(global))
                press(toView(global), now());
            else
                cancel();
        } else if (point.state() == QEventPoint::Released) {
            release(toView(global), now());
        } else {
            move(toView(global));
        }
        return false;
    }
    default:
        return false;
    }
}
