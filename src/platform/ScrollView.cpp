/*
 * Places and zooms the content. The content widget sits at minus the offset and is at least as
 * large as the view. Zoom resizes the widget returned by the zoom-view callback against its
 * remembered unscaled size. An event filter is installed on the content and on every descendant
 * widget, including ones added later. It turns Ctrl with the wheel, native pinch gestures and
 * two-finger touches into zoom, and turns the wheel into scrolling while zoomed in.
 */
#include "platform/ScrollView.h"

#include <QChildEvent>
#include <QLineF>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr qreal kWheelZoomStep = 1.1; // per notch of Ctrl + wheel

} // namespace

ScrollView::ScrollView(QWidget *parent) : QWidget(parent), m_content(new QWidget(this))
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_content->setAttribute(Qt::WA_AcceptTouchEvents);
    watch(m_content);
}

void ScrollView::addSubview(QWidget *view)
{
    view->setParent(m_content);
    watch(view);
    view->show();
}

void ScrollView::setBackgroundColor(const QColor &color)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

QWidget *ScrollView::zoomView() const
{
    return m_viewForZooming ? m_viewForZooming() : nullptr;
}

void ScrollView::setZoomScale(qreal scale)
{
    QWidget *view = zoomView();
    if (!view)
        return;
    // The upper bound is raised to the minimum when the maximum is lower, so std::clamp never
    // receives a low bound above the high one.
    scale = std::clamp(scale, m_minimumZoom, std::max(m_minimumZoom, m_maximumZoom));
    if (qFuzzyCompare(scale, m_zoom))
        return;
    // The unscaled size is captured when none is known yet, or at scale 1, from the current size
    // divided by the zoom. A 300x200 view at zoom 1 becomes 600x400 at zoom 2.
    if (m_unscaled.isEmpty() || qFuzzyCompare(m_zoom, 1.0))
        m_unscaled = QSizeF(view->size()) / m_zoom;
    m_zoom = scale;
    const QSizeF size = m_unscaled * scale;
    view->setGeometry(QRectF(view->pos(), size).toRect());
    if (m_scaler)
        m_scaler(view, scale);
    // The content size follows the scaled view, so later offsets are clamped to it.
    setContentSize(size);
    Q_EMIT didZoom();
}

void ScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = size;
    layoutContent();
}

void ScrollView::setContentOffset(const QPointF &offset)
{
    // The largest offset is the part of the content beyond the view, or zero. A content 600 wide
    // in a view 400 wide allows x from 0 to 200.
    const qreal maxX = std::max<qreal>(0, m_contentSize.width() - width());
    const qreal maxY = std::max<qreal>(0, m_contentSize.height() - height());
    m_offset = QPointF(std::clamp<qreal>(offset.x(), 0, maxX), std::clamp<qreal>(offset.y(), 0, maxY));
    layoutContent();
}

void ScrollView::layoutContent()
{
    const QSizeF area(std::max<qreal>(m_contentSize.width(), width()),
                      std::max<qreal>(m_contentSize.height(), height()));
    m_content->setGeometry(QRectF(-m_offset, area).toRect());
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The limits depend on the view size, so the offset is clamped again after a resize.
    setContentOffset(m_offset);
}

void ScrollView::watch(QObject *object)
{
    // Input reaching any descendant passes through eventFilter first.
    object->installEventFilter(this);
    if (auto *w = qobject_cast<QWidget *>(object))
        w->setAttribute(Qt::WA_AcceptTouchEvents);
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

bool ScrollView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // Browser views make their drawing widget late; it receives the input.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watch(child);
        break;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One notch is 120 angle units. Each notch up multiplies the zoom by 1.1, and each
            // notch down divides it by 1.1.
            const qreal notches = wheel->angleDelta().y() / 120.0;
            setZoomScale(m_zoom * std::pow(kWheelZoomStep, notches));
            return true;
        }
        // The wheel scrolls only while zoomed in, using the pixel delta when present and otherwise
        // half the angle delta. The event is consumed only when the offset moved, so at an edge it
        // passes on.
        if (m_zoom > 1.0) {
            const QPointF before = m_offset;
            setContentOffset(m_offset - QPointF(wheel->pixelDelta().isNull() ? wheel->angleDelta() / 2.0
                                                                             : QPointF(wheel->pixelDelta())));
            if (m_offset != before)
                return true;
        }
        break;
    }
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture value is a relative change: 0.1 multiplies the zoom by 1.1.
            setZoomScale(m_zoom * (1.0 + gesture->value()));
            return true;
        }
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // With fewer than two points, or with multiple touch off, the baseline is reset, so the
        // next two-finger contact starts a fresh pinch.
        if (!m_multipleTouch || touch->points().size() < 2) {
            m_pinchStartDistance = 0;
            break;
        }
        const QLineF line(touch->points().at(0).globalPosition(), touch->points().at(1).globalPosition());
        // The first two-finger event records the distance, at least 1 to avoid dividing by zero,
        // and the zoom. Later events scale by the ratio of distances: 100 to 150 at zoom 1 gives
        // 1.5.
        if (m_pinchStartDistance <= 0) {
            m_pinchStartDistance = std::max<qreal>(1, line.length());
            m_pinchStartScale = m_zoom;
        } else {
            setZoomScale(m_pinchStartScale * line.length() / m_pinchStartDistance);
        }
        if (event->type() == QEvent::TouchEnd)
            m_pinchStartDistance = 0;
        return true;
    }
    default:
        break;
    }
    Q_UNUSED(watched);
    return QWidget::eventFilter(watched, event);
}
