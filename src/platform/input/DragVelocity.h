#pragma once

#include <QPointF>
#include <QtGlobal>

// The speed of a drag, for the fling after it: fed the dragged offset with the time of the input event
// that moved it (ms, QInputEvent::timestamp()), so a busy loop that handles the events late or bunched
// together does not change how fast the finger went.
class DragVelocity final
{
public:
    // A finger that rests longer than this before lifting has no speed left.
    static constexpr qint64 kRestMs = 100;

    void start(QPointF offset, qint64 timeMs);
    // Only movement counts: a lift at the last position keeps the speed it had.
    void move(QPointF offset, qint64 timeMs);
    // Offset change per ms at the lift; zero when the finger rested before it.
    [[nodiscard]] QPointF atRelease(qint64 timeMs) const;

private:
    qint64 m_time = 0;
    QPointF m_offset;
    QPointF m_velocity;
};
