/*
 * Recognises a press held still for m_minimumMs. A single-shot precise timer and the time of each
 * move or release both feed elapse(), which, once the held time is reached, claims the pointer and
 * reports Began. After that, moves report Changed and the release reports Ended before returning
 * to Possible. Moving farther than kAllowableMovement before the gesture begins fails the press
 * without any report.
 */
#include "platform/input/LongPressGestureRecognizer.h"

#include <QLineF>

LongPressGestureRecognizer::LongPressGestureRecognizer(QWidget *view) : GestureRecognizer(view)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const qint64 time = now();
        elapse(time);
        // A timer may fire a little early: wait for the rest.
        if (m_pressed && state() == State::Possible)
            m_timer.start(int(qMax<qint64>(1, m_pressTime + m_minimumMs - time)));
    });
}

void LongPressGestureRecognizer::press(QPointF position, qint64 timeMs)
{
    // A new press ends whatever the previous one left (a release that never arrived).
    if (state() == State::Began || state() == State::Changed)
        report(State::Ended);
    setState(State::Possible);
    m_pressed = true;
    m_start = position;
    m_location = position;
    m_pressTime = timeMs;
    // A negative minimum starts the timer at 0.
    m_timer.start(int(qMax<qint64>(0, m_minimumMs)));
}

void LongPressGestureRecognizer::move(QPointF position, qint64 timeMs)
{
    if (!m_pressed)
        return;
    if (state() == State::Possible) {
        if (QLineF(position, m_start).length() > kAllowableMovement) {
            fail();
            return;
        }
        m_location = position;
        elapse(timeMs);
        return;
    }
    m_location = position;
    report(State::Changed);
}

void LongPressGestureRecognizer::release(QPointF position, qint64 timeMs)
{
    if (!m_pressed)
        return;
    if (state() == State::Possible && QLineF(position, m_start).length() <= kAllowableMovement)
        elapse(timeMs); // held long enough even if the timer has not fired yet
    m_pressed = false;
    m_timer.stop();
    // A release before the gesture began reports nothing.
    if (state() == State::Possible)
        return;
    m_location = position;
    report(State::Ended);
    setState(State::Possible);
}

void LongPressGestureRecognizer::elapse(qint64 timeMs)
{
    if (!m_pressed || state() != State::Possible || timeMs - m_pressTime < m_minimumMs)
        return;
    m_timer.stop();
    claimPointer();
    report(State::Began);
}

void LongPressGestureRecognizer::cancel()
{
    // Checked before fail() clears the press, so a gesture that had begun still ends with Ended.
    const bool began = state() == State::Began || state() == State::Changed;
    fail();
    if (began) {
        report(State::Ended);
        setState(State::Possible);
    }
}

void LongPressGestureRecognizer::fail()
{
    m_pressed = false;
    m_timer.stop();
}

bool LongPressGestureRecognizer::input(QEvent *event)
{
    // Returns false for every event, so widgets still receive all the input.
    return singlePointerInput(event);
}
