#pragma once

#include "platform/input/DragVelocity.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

// A scroll view after the mobile one. Subviews live in a content view that contentOffset moves;
// contentSize gives the scrollable extent. A finger or the mouse drags it (only along an axis where
// the content is larger than the view; otherwise the input passes on to the widgets below), a fling
// decelerates, and with paging on every movement comes to rest on a whole page (one view size). The
// mouse wheel scrolls too (one page per notch when paging). No scroll indicators are drawn.
// It can also zoom one of its subviews: the zoom view is drawn at zoomScale times its own size, the
// content size follows it; two fingers, a trackpad's zoom gesture or Ctrl + wheel over the content
// change the scale within the minimum and maximum, and a plain wheel moves a zoomed content first.
// On a zoomed content a one-finger drag (touch or mouse) moves the content where the zoom view would
// take the input itself (a browser view); what the content cannot move further scrolls the zoom view's
// own page, and a press that does not move is handed to the zoom view as a click.
// Positions are in points; the widgets underneath sit on whole points.
// Main thread.
class ScrollView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPagingMs = 300;
    static constexpr int kDecelerationMs = 400;
    static constexpr qreal kFlickSpeed = 0.3; // points per ms that turn a drag into a page step
    static constexpr qreal kWheelStep = 40.0; // points per wheel notch
    static constexpr int kWheelPauseMs = 150; // a wheel movement rests after this pause

    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    // The widget that holds the subviews; frames of subviews are in content coordinates.
    [[nodiscard]] QWidget *contentView() const { return m_content; }
    // Places view inside the scrolled content, on top.
    void addSubview(QWidget *view);
    // The content view's child widgets, bottom to top.
    [[nodiscard]] QList<QWidget *> subviews() const;

    void setBackgroundColor(const QColor &color);

    [[nodiscard]] QSizeF contentSize() const { return m_contentSize; }
    // Keeps the offset within the new extent, so a content that shrinks is not left out of view.
    void setContentSize(const QSizeF &size);
    [[nodiscard]] QPointF contentOffset() const { return m_offset; }
    // Clamped so that the content never leaves a gap at the far edges. Moves at once, or over
    // kPagingMs when animated (no user movement: didEndDecelerating does not follow).
    void setContentOffset(const QPointF &offset, bool animated = false);

    [[nodiscard]] bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool enabled) { m_paging = enabled; }
    [[nodiscard]] bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    // Whether a drag may pull the content past its edges (it springs back on release).
    [[nodiscard]] bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }

    [[nodiscard]] bool isDragging() const { return m_dragging; }
    [[nodiscard]] bool isDecelerating() const;

    // Asked for the view to zoom (viewForZoomingInScrollView); none means no zooming.
    void setViewForZooming(std::function<QWidget *()> provider) { m_viewForZooming = std::move(provider); }
    // Draws the zoom view at a scale, where the view cannot be transformed as a picture (a browser
    // view renders its page larger instead). Without it only the frame grows.
    void setContentScaler(std::function<void(QWidget *view, qreal scale)> scaler)
    {
        m_scaler = std::move(scaler);
    }
    void setMinimumZoomScale(qreal scale) { m_minimumZoom = scale; }
    void setMaximumZoomScale(qreal scale) { m_maximumZoom = scale; }
    [[nodiscard]] qreal minimumZoomScale() const { return m_minimumZoom; }
    [[nodiscard]] qreal maximumZoomScale() const { return m_maximumZoom; }
    [[nodiscard]] qreal zoomScale() const { return m_zoom; }
    // Clamps to the minimum and maximum, resizes the zoom view about its top-left corner and emits
    // didZoom when the scale changed.
    void setZoomScale(qreal scale);
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouch = enabled; }

Q_SIGNALS:
    void didScroll();
    // A movement that the user started (drag, fling, wheel) has come to rest.
    void didEndDecelerating();
    // scrollViewDidZoom: after every change of the scale.
    void didZoom();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] bool canScrollX() const;
    [[nodiscard]] bool canScrollY() const;
    [[nodiscard]] QPointF maxOffset() const;
    [[nodiscard]] QPointF clamped(QPointF offset) const;
    [[nodiscard]] QPointF nearestPage(QPointF offset, QPointF step) const;
    void applyOffset(QPointF offset);
    void layoutContent();
    // The drag's steps; times are the input events' own (ms), which the fling's speed comes from.
    void beginDrag(QPointF globalPosition, qint64 timeMs);
    void dragTo(QPointF globalPosition, qint64 timeMs);
    // Moves to next during a drag and follows the drag's speed.
    void moveWhileDragging(QPointF next, qint64 timeMs);
    void endDrag(qint64 timeMs);
    void settle(QPointF target, int ms, bool userMovement);
    void stopSettling();
    void wheelRested();
    void watch(QObject *object);
    [[nodiscard]] QWidget *zoomView() const;
    // Whether a one-finger press on watched, inside the zoom view, moves the zoomed content.
    [[nodiscard]] bool pansZoomView(QObject *watched) const;
    bool filterZoomPan(QObject *watched, QEvent *event);
    void holdPress(QObject *watched, QPointF globalPosition, qint64 timeMs, bool touch);
    void heldMoved(QPointF globalPosition, qint64 timeMs);
    void heldReleased(QPointF globalPosition, qint64 timeMs, bool cancelled);
    void panTo(QPointF globalPosition, qint64 timeMs);
    // Sends input to a widget of the zoom view without this view taking it again.
    void sendToZoomView(QWidget *target, QEvent *event);

    QWidget *m_content = nullptr; // owned: child
    QSizeF m_contentSize;
    QPointF m_offset;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;

    bool m_dragging = false;
    QPointF m_dragStart;
    QPointF m_dragStartOffset;
    DragVelocity m_velocity;

    QPointer<QVariantAnimation> m_settling; // owned by this view; gone once finished
    QPointF m_settleTarget;
    bool m_settlingIsUserMovement = false;
    int m_wheelAngle = 0;
    QTimer m_wheelPause;

    std::function<QWidget *()> m_viewForZooming;
    std::function<void(QWidget *, qreal)> m_scaler;
    QSizeF m_unscaled; // the zoom view's size at scale 1
    qreal m_minimumZoom = 1.0;
    qreal m_maximumZoom = 1.0;
    qreal m_zoom = 1.0;
    bool m_multipleTouch = false;
    qreal m_pinchStartDistance = 0;
    qreal m_pinchStartScale = 1.0;

    // A one-finger press on the zoomed content, held back from the zoom view until it turns out a
    // drag (which moves the content) or a tap (which the zoom view then gets).
    struct HeldPress
    {
        QPointer<QWidget> target; // the widget the press went to
        QPointF global;
        qint64 time = 0; // the press event's
        bool touch = false;
        bool panning = false;
    };
    std::optional<HeldPress> m_held;
    QPointF m_panOverflow; // the part of the current drag the content could not follow
    bool m_sending = false;
};
