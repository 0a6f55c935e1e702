/*
 * Draws a rounded, bordered, alpha-scaled background and keeps an optional rounded mask matched to
 * the current size and radius. The radius and clipping setters and each resize rebuild that mask.
 * replaceBackgroundView swaps the child held in a slot and places the new child behind the host's
 * other children.
 */
#include "platform/widgets/View.h"

#include <QPainter>
#include <QPainterPath>

View::View(QWidget *parent) : QWidget(parent) {}

View *View::viewWithTag(QWidget *root, int tag)
{
    if (!root || tag == 0)
        return nullptr;
    // The root is checked before its descendants, so a root carrying the tag wins over any child
    // that has it.
    if (auto *view = qobject_cast<View *>(root); view && view->tag() == tag)
        return view;
    const QList<View *> views = root->findChildren<View *>();
    for (View *view : views) {
        if (view->tag() == tag)
            return view;
    }
    return nullptr;
}

void View::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void View::setCornerRadius(qreal radius)
{
    m_radius = radius;
    updateMask();
    update();
}

void View::setBorder(qreal width, const QColor &color)
{
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

void View::setClipsToBounds(bool clips)
{
    m_clips = clips;
    updateMask();
}

void View::setAlpha(qreal alpha)
{
    m_alpha = qBound(0.0, alpha, 1.0);
    update();
}

void View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void View::updateMask()
{
    // With clipping off or no radius the mask is removed, so subviews draw over the full
    // rectangle.
    if (!m_clips || m_radius <= 0) {
        clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    QColor fill = m_background;
    // A background alpha of 0.5 with m_alpha 0.4 gives 0.2, about 51 of 255.
    fill.setAlphaF(float(fill.alphaF() * m_alpha));
    if (fill.alpha() > 0)
        painter.fillPath(shape, fill);
    if (m_borderWidth > 0) {
        const qreal half = m_borderWidth / 2;
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        // The stroke is centred on its path, so insetting by half the width keeps it inside the
        // widget: width 2 moves each edge in by 1.
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_radius, m_radius);
    }
}

void replaceBackgroundView(QPointer<QWidget> &slot, QWidget *view, QWidget *host)
{
    // Passing the view already held returns early, so that view is not deleted.
    if (slot == view)
        return;
    delete slot.data();
    slot = view;
    if (!view)
        return;
    view->setParent(host);
    view->setGeometry(host->rect());
    view->lower();
    view->show();
}
