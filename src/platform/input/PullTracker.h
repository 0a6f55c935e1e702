#pragma once

#include <QtGlobal>

// How far a drag pulls a list past one of its edges: the input logic of the pull-to-refresh header
// (top edge) and the load-more footer (bottom edge), fed pointer positions and whether the list sits
// at that edge; it knows nothing of widgets or events.
//
// The pull is measured from where the pointer was when the list was first seen at the edge during
// the drag, so a drag that scrolls a list up to its top and goes on pulling counts only the part
// past the top.
class PullTracker final
{
public:
    enum class Edge
    {
        Top,
        Bottom
    };

    // The pull that starts a refresh, in points.
    static constexpr qreal kThreshold = 54.0;

    explicit PullTracker(Edge edge, qreal threshold = kThreshold) : m_edge(edge), m_threshold(threshold) {}

    void press(qreal y, bool atEdge);
    void move(qreal y, bool atEdge);
    // Ends the drag; true when the pull had reached the threshold.
    [[nodiscard]] bool release();
    // Forgets the drag without a result (a cancelled touch).
    void cancel();

    [[nodiscard]] bool isDragging() const { return m_pressed; }
    // The pull past the edge, 0 or more.
    [[nodiscard]] qreal distance() const { return m_distance; }
    [[nodiscard]] bool isPastThreshold() const { return m_distance >= m_threshold; }
    [[nodiscard]] qreal threshold() const { return m_threshold; }

private:
    Edge m_edge;
    qreal m_threshold;
    bool m_pressed = false;
    bool m_anchored = false;
    qreal m_anchor = 0;
    qreal m_distance = 0;
};
