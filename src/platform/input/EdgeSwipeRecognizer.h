#pragma once

#include "platform/input/DragVelocity.h"

#include <QPointF>

// Decides a swipe-back gesture from the left screen edge, fed positions in points and times in ms.
// A gesture begins only when the press lies within the edge band; it completes when the finger
// travelled right past a third of the width or flicked right fast enough (its speed when it lifted,
// which a lift where the last move was keeps).
class EdgeSwipeRecognizer final
{
public:
    static constexpr qreal kEdgeBand = 20.0;
    static constexpr qreal kFlickSpeed = 0.5; // points per ms

    enum class State { Idle, Possible, Tracking };

    // Returns true when a gesture may start here (the caller's delegate may still refuse it).
    bool press(QPointF position, qint64 timeMs);
    // Returns true when the gesture is tracking (the caller follows the finger).
    bool move(QPointF position, qint64 timeMs);
    // Returns true when the gesture completes (pop); false when it is cancelled.
    bool release(QPointF position, qint64 timeMs, qreal width);
    void cancel();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] qreal translation() const { return m_last.x() - m_start.x(); }

private:
    State m_state = State::Idle;
    QPointF m_start;
    QPointF m_last;
    DragVelocity m_velocity;
};
