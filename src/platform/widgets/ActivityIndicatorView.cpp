/*
 * Drives a spinner from a repeating timer: each tick moves the current step on by one spoke and
 * repaints, and painting fades each spoke by how far it lags behind that step.
 */
#include "platform/widgets/ActivityIndicatorView.h"

#include <QPainter>

namespace {

constexpr qreal kDiameter = 20.0;

} // namespace

ActivityIndicatorView::ActivityIndicatorView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // 1000 / 12 in integer division gives 83 ms per tick, so one full turn takes about 996 ms.
    m_timer.setInterval(kPeriodMs / kSpokes);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    hide();
}

void ActivityIndicatorView::startAnimating()
{
    if (!m_timer.isActive())
        m_timer.start();
    show();
    raise();
}

void ActivityIndicatorView::stopAnimating()
{
    m_timer.stop();
    hide();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(rect()).center());
    const qreal radius = kDiameter / 2;
    QPen pen(m_color, kDiameter / 9, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke of the current step is the brightest; the ones behind it fade out.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor color = m_color;
        // Age 0 is fully opaque; age 11 gives 1 - 0.75 * 11 / 12 ≈ 0.31, the faintest spoke, so
        // none vanishes.
        color.setAlphaF(1.0 - 0.75 * age / kSpokes);
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / kSpokes);
        painter.drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius));
        painter.restore();
    }
}
