#pragma once

#include "platform/input/GestureRecognizer.h"

#include <QTimer>

// A continuous pinch gesture with a scale factor: two fingers on a touch screen, a trackpad's pinch
// (the system's zoom gesture) and the mouse wheel with Ctrl held all drive it alike. The scale is the
// factor since the gesture began or since the owner last set it; setting it (usually back to 1)
// makes later reports relative to that moment. Reports Began, Changed on every step, then Ended.
// Main thread.
class PinchGestureRecognizer final : public GestureRecognizer
{
    Q_OBJECT
public:
    // One wheel notch (120) zooms by 2^(1/4); a pinch made of wheel steps ends after this pause.
    static constexpr qreal kNotchesPerDoubling = 4.0;
    static constexpr int kWheelPauseMs = 250;

    explicit PinchGestureRecognizer(QWidget *view);

    [[nodiscard]] qreal scale() const { return m_scale; }
    void setScale(qreal scale) { m_scale = scale; }

    // The recogniser's logic. Two fingers at a and b (view coordinates): the first call begins,
    // later ones change the scale by the change of their distance; touchesEnded ends.
    void touches(QPointF a, QPointF b);
    void touchesEnded();
    // A relative step (trackpad or wheel): multiplies the scale by factor; begins when needed.
    void magnify(qreal factor);
    void magnifyEnded();

protected:
    bool input(QEvent *event) override;

private:
    void step();

    qreal m_scale = 1.0;
    qreal m_lastDistance = 0.0;
    bool m_touching = false;
    QTimer m_wheelPause;
};
