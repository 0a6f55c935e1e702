/*
 * Runs a three-state machine for each touch. A press arms it only inside the edge band. A move
 * promotes Possible to Tracking after more than 10 points to the right, or drops to Idle on a
 * mostly vertical drag. Release decides completion from the translation and the velocity kept by
 * DragVelocity.
 */
#include "platform/input/EdgeSwipeRecognizer.h"

#include <QtMath>

bool EdgeSwipeRecognizer::press(QPointF position, qint64 timeMs)
{
    m_state = position.x() <= kEdgeBand ? State::Possible : State::Idle;
    m_start = m_last = position;
    m_velocity.start(position, timeMs);
    return m_state == State::Possible;
}

bool EdgeSwipeRecognizer::move(QPointF position, qint64 timeMs)
{
    if (m_state == State::Idle)
        return false;
    m_last = position;
    m_velocity.move(position, timeMs);
    if (m_state == State::Possible) {
        const QPointF delta = position - m_start;
        // Horizontal intent decides; a vertical drag is someone scrolling.
        if (qAbs(delta.y()) > 10 && qAbs(delta.y()) > qAbs(delta.x())) {
            m_state = State::Idle;
            return false;
        }
        if (delta.x() > 10)
            m_state = State::Tracking;
    }
    return m_state == State::Tracking;
}

bool EdgeSwipeRecognizer::release(QPointF position, qint64 timeMs, qreal width)
{
    if (m_state != State::Tracking) {
        m_state = State::Idle;
        return false;
    }
    // Feeds the lift point as a last move, so the translation and the velocity include it.
    move(position, timeMs);
    const qreal speed = m_velocity.atRelease(timeMs).x();
    m_state = State::Idle;
    // Example with width 390: travel past 130 points completes. A shorter drag completes only when
    // released faster than 0.5 points per ms while still right of its start.
    return translation() > width / 3.0 || (speed > kFlickSpeed && translation() > 0);
}

void EdgeSwipeRecognizer::cancel()
{
    m_state = State::Idle;
}
