/*
 * Keeps the last offset and time of a drag and the speed between its last two distinct moves. A
 * release after a pause longer than kRestMs reports zero.
 */
#include "platform/input/DragVelocity.h"

void DragVelocity::start(QPointF offset, qint64 timeMs)
{
    m_time = timeMs;
    m_offset = offset;
    m_velocity = {};
}

void DragVelocity::move(QPointF offset, qint64 timeMs)
{
    if (timeMs <= m_time || offset == m_offset)
        return;
    m_velocity = (offset - m_offset) / qreal(timeMs - m_time);
    m_time = timeMs;
    m_offset = offset;
}

QPointF DragVelocity::atRelease(qint64 timeMs) const
{
    return timeMs - m_time > kRestMs ? QPointF() : m_velocity;
}
