#pragma once

#include "platform/input/GestureRecognizer.h"

#include <QTimer>

// A continuous long-press gesture: one finger (or the left mouse button) held still on the view for
// the minimum duration. It begins when that time has passed while the press is still down, so one
// press begins it at most once; from then on the press is the gesture's (a button under it does not
// fire) and it reports Changed on moves and Ended on release. A press that
// wanders further than the allowable movement before it began, a second finger or a cancelled touch
// fails it. Touch and mouse both drive it (mouse events the system made from a touch are not
// counted twice).
// Main thread.
class LongPressGestureRecognizer final : public GestureRecognizer
{
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMinimumPressMs = 500;
    static constexpr qreal kAllowableMovement = 10.0; // points

    explicit LongPressGestureRecognizer(QWidget *view);

    [[nodiscard]] qint64 minimumPressDuration() const { return m_minimumMs; }
    void setMinimumPressDuration(qint64 ms) { m_minimumMs = ms; }
    // Where the press is (or was when it ended), in the view's coordinates.
    [[nodiscard]] QPointF location() const { return m_location; }

    // The recogniser's logic, fed positions in view coordinates and times in ms. elapse() is the
    // clock's tick: it begins the gesture once the press has lasted long enough.
    void press(QPointF position, qint64 timeMs);
    void move(QPointF position, qint64 timeMs);
    void release(QPointF position, qint64 timeMs);
    void elapse(qint64 timeMs);
    void cancel();

protected:
    bool input(QEvent *event) override;
    // The press is timed on the recogniser's clock (its timer runs on it); the moves and the release
    // after it by how much later their events say they came, so a release that a busy loop handles
    // late still ends a short press.
    void pointerPressed(QPointF position, qint64 timeMs) override
    {
        m_eventClockOffset = now() - timeMs;
        press(position, timeMs + m_eventClockOffset);
    }
    void pointerMoved(QPointF position, qint64 timeMs) override
    {
        move(position, timeMs + m_eventClockOffset);
    }
    void pointerReleased(QPointF position, qint64 timeMs) override
    {
        release(position, timeMs + m_eventClockOffset);
    }
    void pointerCancelled() override { cancel(); }

private:
    void fail();

    qint64 m_minimumMs = kDefaultMinimumPressMs;
    bool m_pressed = false;
    QPointF m_start;
    qint64 m_pressTime = 0;
    qint64 m_eventClockOffset = 0; // recogniser's clock minus the input's, taken at the press
    QPointF m_location;
    QTimer m_timer; // fires at the end of the minimum duration of the press that is down
};
