#pragma once

#include <QList>
#include <QPointF>

// One piece of a handwritten stroke: a cubic Bézier curve whose width runs from startWidth to
// endWidth. Positions and widths are in points.
struct SignatureSegment
{
    QPointF start;
    QPointF control1;
    QPointF control2;
    QPointF end;
    qreal startWidth = 0;
    qreal endWidth = 0;

    [[nodiscard]] QPointF pointAt(qreal t) const;
    [[nodiscard]] qreal widthAt(qreal t) const;
    // Length of the control polygon: an upper bound of the curve's length, cheap to compute.
    [[nodiscard]] qreal roughLength() const;
};

// Turns the positions and times of one finger or mouse drag into smooth, speed-dependent curves, the
// way variable-width signature pads do: every new point closes the curve between the two points
// before it (a Catmull-Rom-like spline whose control points follow the neighbouring points), and
// the width follows the filtered speed, wide when slow and thin when fast. Points closer than
// minDistance to the last accepted one are dropped so that a trembling finger adds no knots.
// Pure logic; the widget feeds it events and draws what it returns.
// Any single thread.
class SignatureSmoother final
{
public:
    struct Parameters
    {
        qreal minWidth = 1.0;
        qreal maxWidth = 3.5;
        // Weight of the newest speed against the filtered one, 0..1.
        qreal velocityFilterWeight = 0.7;
        qreal minDistance = 5.0;
    };

    SignatureSmoother() = default;
    explicit SignatureSmoother(const Parameters &parameters);

    [[nodiscard]] const Parameters &parameters() const { return m_parameters; }
    // The diameter of the dot a tap leaves.
    [[nodiscard]] qreal dotWidth() const;

    // Starts a stroke at the point; times are in milliseconds on any monotonic clock.
    void begin(QPointF point, qint64 ms);
    // Adds a point of the running stroke; returns the curves it completes (none or one).
    [[nodiscard]] QList<SignatureSegment> add(QPointF point, qint64 ms);
    // Ends the stroke; returns the last curve, if the stroke has moved at all.
    [[nodiscard]] QList<SignatureSegment> end();

    // True between begin() and end().
    [[nodiscard]] bool isActive() const { return m_active; }
    // True once the current (or just ended) stroke has moved beyond the first point: a drag, not
    // a tap.
    [[nodiscard]] bool hasMoved() const { return m_moved; }

private:
    struct Sample
    {
        QPointF point;
        qint64 ms = 0;
    };

    [[nodiscard]] SignatureSegment curve(const Sample &s0, const Sample &s1, const Sample &s2,
                                         const Sample &s3);

    Parameters m_parameters;
    QList<Sample> m_samples;
    qreal m_lastVelocity = 0;
    qreal m_lastWidth = 0;
    bool m_active = false;
    bool m_moved = false;
};
