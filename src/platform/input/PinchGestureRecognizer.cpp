/*
 * Turns three kinds of input into one pinch: input() sorts touch, native zoom and Ctrl+wheel
 * events and feeds them to touches/touchesEnded or magnify/magnifyEnded, which keep the running
 * scale and report the state. A touch pinch follows the change in distance between two fingers. A
 * relative step multiplies the scale, and a run of wheel steps is ended by a single-shot timer.
 * m_touching marks a touch pinch, so neither a wheel pause nor a native end event can end it.
 */
#include "platform/input/PinchGestureRecognizer.h"

#include <QLineF>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QtMath>

PinchGestureRecognizer::PinchGestureRecognizer(QWidget *view) : GestureRecognizer(view)
{
    m_wheelPause.setSingleShot(true);
    m_wheelPause.setInterval(kWheelPauseMs);
    // Each wheel notch restarts this timer, so a wheel pinch ends kWheelPauseMs after its last
    // notch.
    connect(&m_wheelPause, &QTimer::timeout, this, [this] { magnifyEnded(); });
}

void PinchGestureRecognizer::step()
{
    // A relative step continues a pinch that is already going and begins one otherwise, so the
    // first trackpad or wheel step after Possible reports Began.
    const bool going = state() == State::Began || state() == State::Changed;
    report(going ? State::Changed : State::Began);
}

void PinchGestureRecognizer::touches(QPointF a, QPointF b)
{
    const qreal distance = QLineF(a, b).length();
    if (!m_touching) {
        m_touching = true;
        m_lastDistance = distance;
        m_scale = 1.0;
        report(State::Began);
        return;
    }
    // Fingers moving from 100 to 150 points apart multiply the scale by 1.5. A zero starting
    // distance leaves the scale unchanged for that step rather than dividing by zero.
    if (m_lastDistance > 0)
        m_scale *= distance / m_lastDistance;
    m_lastDistance = distance;
    report(State::Changed);
}

void PinchGestureRecognizer::touchesEnded()
{
    if (!m_touching)
        return;
    m_touching = false;
    report(State::Ended);
    // Back to Possible so that the next pinch reports Began again.
    setState(State::Possible);
}

void PinchGestureRecognizer::magnify(qreal factor)
{
    // A new relative pinch starts from 1, while one already going keeps multiplying, so the scale
    // stays cumulative since Began or the owner's last setScale.
    if (state() != State::Began && state() != State::Changed)
        m_scale = 1.0;
    m_scale *= factor;
    step();
}

void PinchGestureRecognizer::magnifyEnded()
{
    m_wheelPause.stop();
    if (m_touching || (state() != State::Began && state() != State::Changed))
        return;
    report(State::Ended);
    setState(State::Possible);
}

bool PinchGestureRecognizer::input(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        QList<QPointF> down;
        for (const QEventPoint &point : touch->points()) {
            if (point.state() != QEventPoint::Released)
                down.append(point.globalPosition());
        }
        // Fewer than two fingers down ends a touch pinch; touchesEnded does nothing when none was
        // running.
        if (event->type() == QEvent::TouchCancel || down.size() < 2) {
            touchesEnded();
            return false;
        }
        // A pinch begins only with both fingers on the view; once begun it follows them anywhere.
        if (!m_touching && !(hits(down[0]) && hits(down[1])))
            return false;
        touches(toView(down[0]), toView(down[1]));
        return false;
    }
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            magnifyEnded();
            return false;
        }
        if (gesture->gestureType() != Qt::ZoomNativeGesture || !hits(gesture->globalPosition()))
            return false;
        // The value is the magnification since the previous event.
        magnify(1.0 + gesture->value());
        return true;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier) || !hits(wheel->globalPosition()))
            return false;
        const int notches = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        // A zero delta changes nothing but still returns true, like any other Ctrl+wheel over the
        // view.
        if (notches == 0)
            return true;
        // With kNotchesPerDoubling 4, one notch of 120 gives 2^(120/480), about 1.19. Four notches
        // double the scale, and -120 divides it by about 1.19.
        magnify(qPow(2.0, notches / (120.0 * kNotchesPerDoubling)));
        m_wheelPause.start();
        return true;
    }
    default:
        return false;
    }
}
