#pragma once

#include "platform/input/GestureRecognizer.h"

// A discrete tap gesture needing a number of taps: each tap a press and release close together in
// place and time, the taps close together too. Touch and mouse both count (mouse events that the
// system made from a touch are not counted twice). Reports once, in state Ended, when the last
// tap is released. Taps are timed by their events' own timestamps: a busy loop that handles the
// events late or bunched together neither makes nor breaks a double tap.
// Main thread.
class TapGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    static constexpr qreal kSlop = 10.0;   // points a finger may wander during one tap
    static constexpr qreal kSpread = 45.0; // points between the first and a later tap
    static constexpr qint64 kMaxPressMs = 500;
    static constexpr qint64 kMaxGapMs = 350; // from one release to the next press

    explicit TapGestureRecognizer(QWidget *view, int numberOfTapsRequired = 1);

    [[nodiscard]] int numberOfTapsRequired() const { return m_required; }
    // Where the last recognised gesture's final tap was released, in the view's coordinates.
    [[nodiscard]] QPointF location() const { return m_location; }

    // The recogniser's logic, fed positions in view coordinates and times in ms.
    void press(QPointF position, qint64 timeMs);
    void move(QPointF position);
    void release(QPointF position, qint64 timeMs);
    void cancel();

protected:
    bool input(QEvent *event) override;
    void pointerPressed(QPointF position, qint64 timeMs) override { press(position, timeMs); }
    void pointerMoved(QPointF position, qint64) override { move(position); }
    void pointerReleased(QPointF position, qint64 timeMs) override { release(position, timeMs); }
    void pointerCancelled() override { cancel(); }

private:
    int m_required = 1;
    int m_count = 0;
    bool m_pressed = false;
    QPointF m_pressPosition;
    qint64 m_pressTime = 0;
    QPointF m_firstPosition;
    qint64 m_lastReleaseTime = 0;
    QPointF m_location;
};
