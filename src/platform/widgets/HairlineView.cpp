/*
 * setLineFrame snaps the line's edges to device pixels at the screen scale, then gives the widget
 * the whole points around the line. paintEvent fills only the snapped line, shifted into the
 * widget's own coordinates.
 */
#include "platform/widgets/HairlineView.h"

#include "platform/system/Device.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The edges a and b moved to the nearest device pixel, at least one device pixel apart.
std::pair<qreal, qreal> onPixels(qreal a, qreal b, qreal scale)
{
    const qreal first = std::round(a * scale);
    // At scale 3, a line from 10 to 10.1 rounds to 30 and 30; the second is raised to 31, so the
    // line is a third of a point.
    const qreal last = std::max(std::round(b * scale), first + 1);
    return {first / scale, last / scale};
}

} // namespace

HairlineView::HairlineView(QWidget *parent) : View(parent) {}

void HairlineView::setLineFrame(const QRectF &frame)
{
    const qreal scale = Screen::scale();
    const auto [left, right] = onPixels(frame.left(), frame.right(), scale);
    const auto [top, bottom] = onPixels(frame.top(), frame.bottom(), scale);
    m_line = QRectF(QPointF(left, top), QPointF(right, bottom));
    setGeometry(m_line.toAlignedRect());
    update();
}

void HairlineView::paintEvent(QPaintEvent *)
{
    QColor fill = backgroundColor();
    fill.setAlphaF(float(fill.alphaF() * alpha()));
    // Nothing is drawn when the colour, multiplied by the view's alpha, is fully transparent.
    if (fill.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(m_line.translated(-QPointF(pos())), fill);
}
