#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

class QVariantAnimation;

// A scroll view after the mobile one: subviews live in a content view that contentOffset moves,
// contentSize gives the scrollable extent, a finger or the mouse drags it (only along an axis where
// the content is larger than the view; otherwise the input passes on to the widgets below), a fling
// decelerates, and with paging on every movement comes to rest on a whole page (one view size). The
// mouse wheel scrolls too (one page per notch when paging); Ctrl with the wheel is left to zoom
// gestures. No scroll indicators are drawn.
// setContentSize keeps the offset within the new extent, so a content that shrinks is not left
// scrolled out of view. Positions are in points; the widgets underneath sit on whole points.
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
    void addSubview(QWidget *view);
    // The content view's child widgets, bottom to top.
    [[nodiscard]] QList<QWidget *> subviews() const;

    [[nodiscard]] QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(QSizeF size);
    [[nodiscard]] QPointF contentOffset() const { return m_offset; }
    // Moves the content at once, or over kPagingMs when animated (that is no user movement:
    // didEndDecelerating does not follow).
    void setContentOffset(QPointF offset, bool animated = false);

    [[nodiscard]] bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool enabled) { m_paging = enabled; }
    [[nodiscard]] bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    // Whether a drag may pull the content past its edges (it springs back on release).
    [[nodiscard]] bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    void setBackgroundColor(const QColor &color);

    [[nodiscard]] bool isDragging() const { return m_dragging; }
    [[nodiscard]] bool isDecelerating() const;

Q_SIGNALS:
    void didScroll();
    // A movement that the user started (drag, fling, wheel) has come to rest.
    void didEndDecelerating();

protected:
    bool event(QEvent *event) override;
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
    void beginDrag(QPointF globalPosition);
    void dragTo(QPointF globalPosition);
    void endDrag();
    void settle(QPointF target, int ms, bool userMovement);
    void stopSettling();
    void wheelRested();

    QWidget *m_content = nullptr;
    QSizeF m_contentSize;
    QPointF m_offset;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;

    bool m_dragging = false;
    QPointF m_dragStart;
    QPointF m_dragStartOffset;
    QElapsedTimer m_clock;
    qint64 m_sampleTime = 0;
    QPointF m_sampleOffset;
    QPointF m_velocity; // offset change per ms

    QPointer<QVariantAnimation> m_settling; // owned by this view; gone once finished
    QPointF m_settleTarget;
    bool m_settlingIsUserMovement = false;
    int m_wheelAngle = 0;
    QTimer m_wheelPause;
};
