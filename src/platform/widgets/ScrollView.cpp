/*
 * Scrolls by placing one content child widget at minus the content offset, and zooms one subview
 * inside it. Touch and mouse drags run beginDrag, then dragTo, then endDrag; endDrag turns
 * DragVelocity's release speed into a target (a page when paging, else a clamped coast), and
 * settle() animates there, emitting didEndDecelerating only for user movements. Wheel input moves
 * the offset at once and rests after the single-shot pause timer. An event filter on the content
 * view and its widget descendants handles zoom input (Ctrl + wheel, the native zoom gesture,
 * two-finger pinch) and, on zoomed content, holds one-finger presses back to tell a pan from a
 * tap. m_dragging, m_settling and m_held keep these paths from overlapping.
 */
#include "platform/widgets/ScrollView.h"

#include <QApplication>
#include <QChildEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Past an edge the content follows the finger at half speed.
constexpr qreal kRubberBand = 0.5;
constexpr qreal kWheelZoomStep = 1.1; // per notch of Ctrl + wheel

// Rubber-bands one axis: inside 0 to max the value is kept; past an edge the overshoot is halved
// when bouncing, else pinned. With max 100, a value of 140 gives 120 or 100, and -30 gives -15 or
// 0.
qreal band(qreal value, qreal max, bool bounces)
{
    if (value < 0)
        return bounces ? value * kRubberBand : 0;
    if (value > max)
        return bounces ? max + (value - max) * kRubberBand : max;
    return value;
}

} // namespace

ScrollView::ScrollView(QWidget *parent) : QWidget(parent), m_content(new QWidget(this))
{
    // Without WA_AcceptTouchEvents Qt sends no touch events to a widget; watch sets it on the
    // content view and its descendants and hooks them to eventFilter.
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_content->setAttribute(Qt::WA_AcceptTouchEvents);
    watch(m_content);
    m_wheelPause.setSingleShot(true);
    m_wheelPause.setInterval(kWheelPauseMs);
    // Each wheel step restarts the timer, so wheelRested runs kWheelPauseMs after the last one.
    connect(&m_wheelPause, &QTimer::timeout, this, [this] { wheelRested(); });
    // Sizes the content view to cover the view even while the content size is empty.
    layoutContent();
}

ScrollView::~ScrollView() = default;

void ScrollView::addSubview(QWidget *view)
{
    // Reparenting into the content view makes the widget move with the offset; raise puts it last
    // in subviews().
    view->setParent(m_content);
    watch(view);
    view->show();
    view->raise();
}

QList<QWidget *> ScrollView::subviews() const
{
    return m_content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

void ScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = size;
    const QPointF inside = clamped(m_offset);
    // During a drag or deceleration the offset is left alone so the gesture is not cut short; only
    // the content view is resized.
    if (inside != m_offset && !m_dragging && !isDecelerating())
        applyOffset(inside);
    else
        layoutContent();
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    // Stops any running animation first, so its later values cannot overwrite this offset.
    stopSettling();
    if (animated)
        settle(clamped(offset), kPagingMs, false);
    else
        applyOffset(clamped(offset));
}

void ScrollView::setBackgroundColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // A fully transparent colour turns background filling off, so the parent shows through.
    setAutoFillBackground(color.alpha() > 0);
}

bool ScrollView::isDecelerating() const
{
    // m_settling alone also covers setContentOffset animations; the flag tells user movements
    // apart.
    return m_settling && m_settlingIsUserMovement;
}

bool ScrollView::canScrollX() const
{
    // Only content strictly larger than the view scrolls; an equal size does not.
    return m_contentSize.width() > width();
}

bool ScrollView::canScrollY() const
{
    return m_contentSize.height() > height();
}

QPointF ScrollView::maxOffset() const
{
    return {qMax<qreal>(0, m_contentSize.width() - width()),
            qMax<qreal>(0, m_contentSize.height() - height())};
}

QPointF ScrollView::clamped(QPointF offset) const
{
    const QPointF max = maxOffset();
    return {qBound<qreal>(0, offset.x(), max.x()), qBound<qreal>(0, offset.y(), max.y())};
}

QPointF ScrollView::nearestPage(QPointF offset, QPointF step) const
{
    // step: -1, 0 or +1 page per axis from the page the movement started on, 0 = the nearest page.
    auto axis = [](qreal value, qreal start, qreal page, qreal max, qreal direction) {
        if (page <= 0)
            return value;
        const qreal last = std::floor(max / page);
        // With a direction, the index is the page nearest the drag's start plus that step;
        // without, the page nearest the offset. With width 300 and max 600, the last index is 2: a
        // start of 300 with +1 gives 600, and a value of 420 with no direction gives round(1.4) =
        // 1, so 300.
        qreal index = direction != 0 ? std::round(start / page) + direction : std::round(value / page);
        // The clamp keeps a step past the first or last page on that page; a start of 600 with +1
        // stays at 600.
        index = qBound<qreal>(0, index, last);
        return qMin(index * page, max);
    };
    const QPointF max = maxOffset();
    return {axis(offset.x(), m_dragStartOffset.x(), width(), max.x(), step.x()),
            axis(offset.y(), m_dragStartOffset.y(), height(), max.y(), step.y())};
}

void ScrollView::applyOffset(QPointF offset)
{
    // An unchanged offset still relays out, as after a size change, but emits no didScroll.
    if (offset == m_offset) {
        layoutContent();
        return;
    }
    m_offset = offset;
    layoutContent();
    Q_EMIT didScroll();
}

void ScrollView::layoutContent()
{
    // The content view covers the content and whatever part of the content plane is in view.
    const qreal w = std::ceil(qMax(m_contentSize.width(), m_offset.x() + width()));
    const qreal h = std::ceil(qMax(m_contentSize.height(), m_offset.y() + height()));
    // The position is rounded so the widgets sit on whole points.
    m_content->setGeometry(qRound(-m_offset.x()), qRound(-m_offset.y()), qMax(0, int(w)), qMax(0, int(h)));
}

void ScrollView::beginDrag(QPointF globalPosition, qint64 timeMs)
{
    stopSettling();
    // The wheel timer stops so a resting wheel cannot emit didEndDecelerating or snap to a page
    // during the drag.
    m_wheelPause.stop();
    m_dragging = true;
    m_dragStart = globalPosition;
    m_dragStartOffset = m_offset;
    m_velocity.start(m_offset, timeMs);
}

void ScrollView::dragTo(QPointF globalPosition, qint64 timeMs)
{
    if (!m_dragging)
        return;
    // The offset moves opposite to the pointer: moving the finger down 30 points lowers the offset
    // by 30.
    const QPointF wanted = m_dragStartOffset - (globalPosition - m_dragStart);
    const QPointF max = maxOffset();
    // An axis that cannot scroll keeps its offset, so a sideways drag on a vertical-only view
    // moves nothing.
    moveWhileDragging(QPointF(canScrollX() ? band(wanted.x(), max.x(), m_bounces) : m_offset.x(),
                              canScrollY() ? band(wanted.y(), max.y(), m_bounces) : m_offset.y()),
                      timeMs);
}

void ScrollView::moveWhileDragging(QPointF next, qint64 timeMs)
{
    m_velocity.move(next, timeMs);
    applyOffset(next);
}

void ScrollView::endDrag(qint64 timeMs)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    // The velocity is in offset points per ms, taken from the offsets sampled during the drag.
    const QPointF velocity = m_velocity.atRelease(timeMs);
    QPointF target;
    if (m_paging) {
        auto direction = [](qreal speed) {
            // Above kFlickSpeed the release steps one page in the flick's direction: 0.5 points
            // per ms goes to the next page, 0.2 to the nearest one.
            return qAbs(speed) > kFlickSpeed ? (speed > 0 ? 1.0 : -1.0) : 0.0;
        };
        target = nearestPage(m_offset, {direction(velocity.x()), direction(velocity.y())});
    } else {
        // Coasts for half of kDecelerationMs at the release speed: 1.5 points per ms lands 300
        // points on. clamped also pulls a rubber-banded offset back inside.
        target = clamped(m_offset + velocity * (kDecelerationMs / 2.0));
    }
    // Under half a point it snaps at once; no animation runs, so didEndDecelerating is not
    // emitted.
    if ((target - m_offset).manhattanLength() < 0.5) {
        applyOffset(target);
        return;
    }
    settle(target, m_paging ? kPagingMs : kDecelerationMs, true);
}

void ScrollView::settle(QPointF target, int ms, bool userMovement)
{
    stopSettling();
    m_settleTarget = target;
    m_settlingIsUserMovement = userMovement;
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_offset);
    animation->setEndValue(target);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyOffset(value.toPointF()); });
    // On finishing it lands exactly on the target and clears m_settling first, so isDecelerating()
    // is false when didEndDecelerating is emitted; deleteLater is used because this runs inside
    // the animation's own signal.
    connect(animation, &QVariantAnimation::finished, this, [this, animation] {
        applyOffset(m_settleTarget);
        const bool user = m_settlingIsUserMovement;
        animation->deleteLater();
        m_settling = nullptr;
        if (user)
            Q_EMIT didEndDecelerating();
    });
    m_settling = animation;
    animation->start();
}

void ScrollView::stopSettling()
{
    if (!m_settling)
        return;
    QVariantAnimation *animation = m_settling;
    m_settling = nullptr;
    // Disconnecting first means no later valueChanged or finished of this animation reaches this
    // view.
    animation->disconnect(this);
    animation->stop();
    animation->deleteLater();
}

void ScrollView::wheelRested()
{
    // Drops any partial notch gathered before the pause.
    m_wheelAngle = 0;
    if (!m_paging) {
        Q_EMIT didEndDecelerating();
        return;
    }
    m_dragStartOffset = m_offset;
    // Only paging snaps: pixel (trackpad) scrolling comes to rest on the nearest page.
    const QPointF target = nearestPage(m_offset, {});
    if ((target - m_offset).manhattanLength() < 0.5) {
        applyOffset(target);
        Q_EMIT didEndDecelerating();
        return;
    }
    settle(target, kPagingMs, true);
}

bool ScrollView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // Ignoring TouchBegin lets the touch go on to the widgets below; Qt then sends this view
        // nothing more of that touch.
        if (!m_scrollEnabled || (!canScrollX() && !canScrollY()) || touch->points().size() != 1) {
            event->ignore();
            return false;
        }
        beginDrag(touch->points().constFirst().globalPosition(), qint64(touch->timestamp()));
        event->accept();
        return true;
    }
    case QEvent::TouchUpdate: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->points().size() == 1)
            dragTo(touch->points().constFirst().globalPosition(), qint64(touch->timestamp()));
        else
            endDrag(qint64(touch->timestamp())); // a second finger makes it a pinch, which is not this view's
        // Touch updates are taken even without a drag, since this view accepted the TouchBegin.
        return true;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // endDrag does nothing when no drag began.
        endDrag(qint64(static_cast<QTouchEvent *>(event)->timestamp()));
        return true;
    default:
        return QWidget::event(event);
    }
}

void ScrollView::mousePressEvent(QMouseEvent *event)
{
    // An ignored press passes on to the parent widget.
    if (event->button() != Qt::LeftButton || !m_scrollEnabled || (!canScrollX() && !canScrollY())) {
        event->ignore();
        return;
    }
    beginDrag(event->globalPosition(), qint64(event->timestamp()));
}

void ScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    dragTo(event->globalPosition(), qint64(event->timestamp()));
}

void ScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The release position is applied first, so the last movement counts toward the fling speed.
    dragTo(event->globalPosition(), qint64(event->timestamp()));
    endDrag(qint64(event->timestamp()));
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    // Ctrl + wheel is left for zooming in the event filter, or for the parent.
    if ((event->modifiers() & Qt::ControlModifier) || !m_scrollEnabled || m_dragging) {
        event->ignore();
        return;
    }
    // A null pixel delta means a notched mouse wheel rather than a trackpad.
    const bool notches = event->pixelDelta().isNull();
    if (m_paging && notches) {
        // A mouse wheel turns pages: one per notch.
        m_wheelAngle += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        // An angle of 120 is one notch; smaller steps add up until they reach it.
        if (qAbs(m_wheelAngle) < 120) {
            event->accept();
            return;
        }
        // A negative angle moves forward one page.
        const qreal direction = m_wheelAngle < 0 ? 1.0 : -1.0;
        m_wheelAngle = 0;
        // While an animation runs, the step is taken from its target, so quick notches advance
        // several pages.
        const QPointF from = m_settling ? m_settleTarget : m_offset;
        // nearestPage counts its step from m_dragStartOffset.
        m_dragStartOffset = from;
        const QPointF target =
            nearestPage(from, canScrollY() ? QPointF(0, direction) : QPointF(direction, 0));
        // At the first or last page the event is ignored so a parent may take it.
        if (target == from) {
            event->ignore();
            return;
        }
        settle(target, kPagingMs, true);
        event->accept();
        return;
    }
    const QPointF delta =
        notches ? QPointF(event->angleDelta()) / 120.0 * kWheelStep : QPointF(event->pixelDelta());
    const QPointF next = clamped(QPointF(canScrollX() ? m_offset.x() - delta.x() : m_offset.x(),
                                         canScrollY() ? m_offset.y() - delta.y() : m_offset.y()));
    if (next == m_offset) {
        // Nothing left to scroll this way: an enclosing scroll view may take it.
        event->ignore();
        return;
    }
    stopSettling();
    applyOffset(next);
    // didEndDecelerating comes from wheelRested once the wheel pauses.
    m_wheelPause.start();
    event->accept();
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Outside a gesture the offset is clamped again, since a larger view lowers maxOffset.
    if (m_dragging || isDecelerating())
        layoutContent();
    else
        applyOffset(clamped(m_offset));
}

QWidget *ScrollView::zoomView() const
{
    // Without a provider there is no zoom view, and every zoom path does nothing.
    return m_viewForZooming ? m_viewForZooming() : nullptr;
}

void ScrollView::setZoomScale(qreal scale)
{
    QWidget *view = zoomView();
    if (!view)
        return;
    // The upper bound is never below the minimum, because std::clamp needs low <= high.
    scale = std::clamp(scale, m_minimumZoom, std::max(m_minimumZoom, m_maximumZoom));
    if (qFuzzyCompare(scale, m_zoom))
        return;
    // The unscaled size is taken at scale 1 or the first time: a 400x300 view at 1.0 gives
    // 400x300, so scale 2 makes it 800x600.
    if (m_unscaled.isEmpty() || qFuzzyCompare(m_zoom, 1.0))
        m_unscaled = QSizeF(view->size()) / m_zoom;
    m_zoom = scale;
    const QSizeF size = m_unscaled * scale;
    // The view keeps its top-left position and only grows or shrinks.
    view->setGeometry(QRectF(view->pos(), size).toRect());
    if (m_scaler)
        m_scaler(view, scale);
    // The content size follows the zoomed view, which also clamps the offset.
    setContentSize(size);
    Q_EMIT didZoom();
}

void ScrollView::watch(QObject *object)
{
    // Recurses into every widget descendant, giving each the filter and touch events.
    object->installEventFilter(this);
    if (auto *w = qobject_cast<QWidget *>(object))
        w->setAttribute(Qt::WA_AcceptTouchEvents);
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

bool ScrollView::pansZoomView(QObject *watched) const
{
    QWidget *view = zoomView();
    // Panning is taken over only above scale 1 and only for widgets inside the zoom view.
    if (!view || m_zoom <= 1.0 || !m_scrollEnabled || (!canScrollX() && !canScrollY()) ||
        !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    return widget == view || view->isAncestorOf(widget);
}

void ScrollView::holdPress(QObject *watched, QPointF globalPosition, qint64 timeMs, bool touch)
{
    stopSettling();
    m_held = HeldPress{static_cast<QWidget *>(watched), globalPosition, timeMs, touch, false};
}

void ScrollView::heldMoved(QPointF globalPosition, qint64 timeMs)
{
    if (!m_held->panning) {
        // Movement under the platform drag distance still counts as a tap.
        if ((globalPosition - m_held->global).manhattanLength() < QApplication::startDragDistance())
            return;
        m_held->panning = true;
        m_panOverflow = {};
        // The drag starts at the press's own position and time, so the movement before the
        // threshold is not lost.
        beginDrag(m_held->global, m_held->time);
    }
    panTo(globalPosition, timeMs);
}

void ScrollView::heldReleased(QPointF globalPosition, qint64 timeMs, bool cancelled)
{
    // The press is copied and cleared before any event is sent, so reentrant filter calls see no
    // held press.
    const HeldPress held = *m_held;
    m_held.reset();
    if (held.panning) {
        panTo(globalPosition, timeMs);
        endDrag(timeMs);
        return;
    }
    if (cancelled || !held.target)
        return;
    // Not a drag: the zoom view gets the click it was kept from, where the press was.
    const QPointF local = held.target->mapFromGlobal(held.global);
    const QPointF scene = held.target->window()->mapFromGlobal(held.global);
    // The press and release are rebuilt at the original press point and sent through
    // sendToZoomView, so the filter lets them through.
    QMouseEvent press(QEvent::MouseButtonPress, local, scene, held.global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    sendToZoomView(held.target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, scene, held.global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    sendToZoomView(held.target, &release);
}

void ScrollView::panTo(QPointF globalPosition, qint64 timeMs)
{
    if (!m_dragging)
        return;
    const QPointF wanted = m_dragStartOffset - (globalPosition - m_dragStart);
    // Clamped rather than banded: a zoom pan never bounces.
    const QPointF next = clamped(wanted);
    moveWhileDragging(next, timeMs);
    // Past the content's edge the finger moves the zoom view's own page, as the wheel does.
    const QPointF overflow = wanted - next;
    // Only the newly unmet part is sent. At the content's end, moving the finger up 30 more points
    // raises the overflow by 30 and sends a wheel of -30, which scrolls the page further.
    const QPointF step = overflow - m_panOverflow;
    m_panOverflow = overflow;
    if (step.isNull() || !m_held || !m_held->target)
        return;
    QWidget *target = m_held->target;
    // Rounded to whole points; a step that rounds to zero sends nothing.
    const QPoint delta = (-step).toPoint();
    if (delta.isNull())
        return;
    QWheelEvent wheel(target->mapFromGlobal(globalPosition), globalPosition, delta, delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    sendToZoomView(target, &wheel);
}

void ScrollView::sendToZoomView(QWidget *target, QEvent *event)
{
    // The receiver may destroy this view, so the flag is only reset while it is alive.
    QPointer<ScrollView> self(this);
    m_sending = true;
    QCoreApplication::sendEvent(target, event);
    if (self)
        m_sending = false;
}

bool ScrollView::filterZoomPan(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left press is held, and only one at a time.
        if (mouse->button() != Qt::LeftButton || m_held || !pansZoomView(watched))
            return false;
        holdPress(watched, mouse->globalPosition(), qint64(mouse->timestamp()), false);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The clicks handed on after each tap make their own double click.
        return m_held || pansZoomView(watched);
    case QEvent::MouseMove: {
        if (!m_held || m_held->touch)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        heldMoved(mouse->globalPosition(), qint64(mouse->timestamp()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_held || m_held->touch || mouse->button() != Qt::LeftButton)
            return false;
        heldReleased(mouse->globalPosition(), qint64(mouse->timestamp()), false);
        return true;
    }
    case QEvent::TouchBegin: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->points().size() != 1 || m_held || !pansZoomView(watched))
            return false;
        holdPress(watched, touch->points().constFirst().globalPosition(), qint64(touch->timestamp()), true);
        // Accepting TouchBegin makes the rest of this touch arrive.
        event->accept();
        return true;
    }
    case QEvent::TouchUpdate: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (!m_held || !m_held->touch)
            return false;
        if (touch->points().size() == 1) {
            heldMoved(touch->points().constFirst().globalPosition(), qint64(touch->timestamp()));
            return true;
        }
        // A second finger makes it a pinch.
        heldReleased(touch->points().constFirst().globalPosition(), qint64(touch->timestamp()), true);
        // Returning false lets eventFilter go on to its pinch handling for the same event.
        return false;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (!m_held || !m_held->touch)
            return false;
        const QPointF at =
            touch->points().isEmpty() ? m_held->global : touch->points().constFirst().globalPosition();
        heldReleased(at, qint64(touch->timestamp()), event->type() == QEvent::TouchCancel);
        return true;
    }
    default:
        return false;
    }
}

bool ScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // Events sent with sendToZoomView pass through untouched.
    if (m_sending)
        return QWidget::eventFilter(watched, event);
    if (filterZoomPan(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // Browser views make their drawing widget late; it receives the input.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // New child widgets are hooked as they appear.
        if (child->isWidgetType())
            watch(child);
        break;
    }
    case QEvent::Wheel: {
        if (!zoomView())
            break;
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Each notch multiplies the scale by 1.1: two notches up give 1.21 times, one down
            // divides by 1.1.
            const qreal notches = wheel->angleDelta().y() / 120.0;
            setZoomScale(m_zoom * std::pow(kWheelZoomStep, notches));
            return true;
        }
        if (m_zoom > 1.0) {
            // Before a browser view scrolls its own page, the zoomed content moves.
            const QPointF before = m_offset;
            // A notch moves the content 60 points; a pixel delta is used as it is.
            setContentOffset(m_offset - QPointF(wheel->pixelDelta().isNull() ? wheel->angleDelta() / 2.0
                                                                             : QPointF(wheel->pixelDelta())));
            // Only a wheel that moved the content is consumed; otherwise the browser view scrolls
            // its page.
            if (m_offset != before)
                return true;
        }
        break;
    }
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (zoomView() && gesture->gestureType() == Qt::ZoomNativeGesture) {
            setZoomScale(m_zoom * (1.0 + gesture->value()));
            return true;
        }
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // Pinching needs multiple touch on, a zoom view and two points; otherwise the baseline is
        // reset.
        if (!m_multipleTouch || !zoomView() || touch->points().size() < 2) {
            m_pinchStartDistance = 0;
            break;
        }
        const QLineF line(touch->points().at(0).globalPosition(), touch->points().at(1).globalPosition());
        if (m_pinchStartDistance <= 0) {
            // The first two-finger event records the distance (at least 1, so the ratio never
            // divides by zero) and the scale; later ones scale by the ratio, so 100 to 150 points
            // at 1.0 gives 1.5.
            m_pinchStartDistance = std::max<qreal>(1, line.length());
            m_pinchStartScale = m_zoom;
        } else {
            setZoomScale(m_pinchStartScale * line.length() / m_pinchStartDistance);
        }
        if (event->type() == QEvent::TouchEnd)
            m_pinchStartDistance = 0;
        // Two-finger touch events are consumed so the zoom view does not also take them.
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
