#include "platform/input/EdgeSwipeRecognizer.h"

#include <QtMath>

bool EdgeSwipeRecognizer::press(QPointF position, qint64 timeMs)
{
    m_state = position.x() <= kEdgeBand ? State::Possible : State::Idle;
    m_start = m_last = m_previous = position;
    m_lastTime = m_previousTime = timeMs;
    return m_state == State::Possible;
}

bool EdgeSwipeRecognizer::move(QPointF position, qint64 timeMs)
{
    if (m_state == State::Idle)
        return false;
    m_previous = m_last;
    m_previousTime = m_lastTime;
    m_last = position;
    m_lastTime = timeMs;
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
    move(position, timeMs);
    const qint64 dt = qMax<qint64>(1, m_lastTime - m_previousTime);
    const qreal speed = (m_last.x() - m_previous.x()) / dt;
    m_state = State::Idle;
    return translation() > width / 3.0 || (speed > kFlickSpeed && translation() > 0);
}

void EdgeSwipeRecognizer::cancel()
{
    m_state = State::Idle;
}
