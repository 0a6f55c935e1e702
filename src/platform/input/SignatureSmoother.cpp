#include "platform/input/SignatureSmoother.h"

#include <QLineF>

#include <algorithm>

namespace {

struct Controls
{
    QPointF before;
    QPointF after;
};

// Control points around s2 for the curve through s1, s2, s3: the line through the midpoints of the
// two chords, shifted to pass through s2 and split in the ratio of the chords' lengths.
Controls controlPoints(QPointF s1, QPointF s2, QPointF s3)
{
    const QPointF m1 = (s1 + s2) / 2;
    const QPointF m2 = (s2 + s3) / 2;
    const qreal l1 = QLineF(s1, s2).length();
    const qreal l2 = QLineF(s2, s3).length();
    const qreal k = l1 + l2 > 0 ? l2 / (l1 + l2) : 0;
    const QPointF cm = m2 + (m1 - m2) * k;
    const QPointF shift = s2 - cm;
    return {m1 + shift, m2 + shift};
}

} // namespace

QPointF SignatureSegment::pointAt(qreal t) const
{
    const qreal u = 1 - t;
    return start * (u * u * u) + control1 * (3 * u * u * t) + control2 * (3 * u * t * t) + end * (t * t * t);
}

qreal SignatureSegment::widthAt(qreal t) const
{
    return startWidth + (endWidth - startWidth) * t;
}

qreal SignatureSegment::roughLength() const
{
    return QLineF(start, control1).length() + QLineF(control1, control2).length() +
           QLineF(control2, end).length();
}

SignatureSmoother::SignatureSmoother(const Parameters &parameters) : m_parameters(parameters) {}

qreal SignatureSmoother::dotWidth() const
{
    return (m_parameters.minWidth + m_parameters.maxWidth) / 2;
}

void SignatureSmoother::begin(QPointF point, qint64 ms)
{
    m_samples = {Sample{point, ms}};
    m_lastVelocity = 0;
    m_lastWidth = dotWidth();
    m_active = true;
    m_moved = false;
}

QList<SignatureSegment> SignatureSmoother::add(QPointF point, qint64 ms)
{
    if (!m_active || m_samples.isEmpty())
        return {};
    if (QLineF(m_samples.constLast().point, point).length() < m_parameters.minDistance)
        return {};
    m_moved = true;
    m_samples.append(Sample{point, ms});
    if (m_samples.size() < 3)
        return {};
    // The first curve of a stroke starts at its first point: that point stands in for its missing
    // predecessor.
    if (m_samples.size() == 3)
        m_samples.prepend(m_samples.constFirst());
    const SignatureSegment segment = curve(m_samples[0], m_samples[1], m_samples[2], m_samples[3]);
    m_samples.removeFirst();
    return {segment};
}

QList<SignatureSegment> SignatureSmoother::end()
{
    QList<SignatureSegment> result;
    if (m_active && m_moved) {
        // The last point stands in for its missing successor, which closes the final curve.
        if (m_samples.size() == 2)
            m_samples.prepend(m_samples.constFirst());
        result.append(curve(m_samples[0], m_samples[1], m_samples[2], m_samples[2]));
    }
    m_samples.clear();
    m_active = false;
    return result;
}

SignatureSegment SignatureSmoother::curve(const Sample &s0, const Sample &s1, const Sample &s2,
                                          const Sample &s3)
{
    // Events that arrive together carry no usable time difference: keep the speed seen so far.
    const qint64 dt = s2.ms - s1.ms;
    const qreal raw = dt > 0 ? QLineF(s1.point, s2.point).length() / qreal(dt) : m_lastVelocity;
    const qreal w = m_parameters.velocityFilterWeight;
    const qreal velocity = w * raw + (1 - w) * m_lastVelocity;
    const qreal width = std::max(m_parameters.maxWidth / (velocity + 1), m_parameters.minWidth);

    SignatureSegment segment;
    segment.start = s1.point;
    segment.control1 = controlPoints(s0.point, s1.point, s2.point).after;
    segment.control2 = controlPoints(s1.point, s2.point, s3.point).before;
    segment.end = s2.point;
    segment.startWidth = m_lastWidth;
    segment.endWidth = width;
    m_lastVelocity = velocity;
    m_lastWidth = width;
    return segment;
}
