/*
 * Tracks one drag's pull past one edge. press anchors at once if the list already sits at the
 * edge; otherwise move anchors when the list first reaches it. release reports the threshold, then
 * clears.
 */
#include "platform/input/PullTracker.h"

void PullTracker::press(qreal y, bool atEdge)
{
    m_pressed = true;
    m_anchored = atEdge;
    m_anchor = y;
    m_distance = 0;
}

void PullTracker::move(qreal y, bool atEdge)
{
    if (!m_pressed)
        return;
    if (!m_anchored) {
        if (!atEdge)
            return;
        m_anchored = true;
        m_anchor = y;
    }
    // At the top edge, a move from anchor 100 to 140 pulls 40.
    const qreal pulled = m_edge == Edge::Top ? y - m_anchor : m_anchor - y;
    if (pulled <= 0) {
        m_distance = 0;
        // Moving the other way scrolls the list off the edge: the next pull starts afresh.
        if (!atEdge)
            m_anchored = false;
        return;
    }
    m_distance = pulled;
}

bool PullTracker::release()
{
    const bool reached = m_pressed && isPastThreshold();
    cancel();
    return reached;
}

void PullTracker::cancel()
{
    m_pressed = false;
    m_anchored = false;
    m_distance = 0;
}
