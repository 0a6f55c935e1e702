/*
 * Counts taps toward the required number. press restarts the count when the gap since the last
 * release or the distance from the series' first tap is too large. A wandering move, a long press
 * or a release too far from its press drops the series. release reports Ended and resets once the
 * count reaches the requirement.
 */
#include "platform/input/TapGestureRecognizer.h"

#include <QLineF>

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
    return singlePointerInput(event);
}
