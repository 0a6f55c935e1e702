/*
 * A horizontal bar whose shown value either jumps to the target or follows a QVariantAnimation
 * toward it. Every frame, and every jump, passes through display(), which stores the value, emits
 * progressChanged and repaints. paintEvent() fills the track, then the tint over the shown
 * fraction of the width.
 */
#include "platform/widgets/ProgressView.h"

#include <QPainter>
#include <QVariantAnimation>

ProgressView::ProgressView(QWidget *parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { display(v.toDouble()); });
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressView::setProgress(double progress, bool animated)
{
    progress = std::clamp(progress, 0.0, 1.0);
    m_target = progress;
    // Stopping first keeps a running animation from overwriting the new value.
    m_animation->stop();
    // Adding 1 makes the fuzzy comparison work near 0, where qFuzzyCompare on the bare values
    // fails. An unchanged value is shown at once instead of animating over zero distance.
    if (!animated || qFuzzyCompare(progress + 1.0, m_progress + 1.0)) {
        display(progress);
        return;
    }
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(progress);
    m_animation->start();
}

void ProgressView::display(double value)
{
    m_progress = value;
    Q_EMIT progressChanged(value);
    update();
}

void ProgressView::setProgressTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

void ProgressView::setTrackTintColor(const QColor &color)
{
    m_track = color;
    update();
}

void ProgressView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const QRectF bounds(rect());
    painter.fillRect(bounds, m_track);
    painter.fillRect(QRectF(bounds.topLeft(), QSizeF(bounds.width() * m_progress, bounds.height())), m_tint);
}
