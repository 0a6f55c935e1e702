#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>

// A scroll view that zooms one of its subviews: the zoom view is drawn at zoomScale times its own
// size, the content size follows it, and the visible part moves by contentOffset. Pinching with two
// fingers, a trackpad's zoom gesture or Ctrl + wheel over the content change the scale within the
// minimum and maximum; a plain wheel moves a zoomed content before the content scrolls itself.
// Subviews are placed in content coordinates (add them with addSubview).
// Main thread.
class ScrollView : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);

    // Places view inside the scrolled content.
    void addSubview(QWidget *view);
    [[nodiscard]] QWidget *contentView() const { return m_content; }

    void setBackgroundColor(const QColor &color);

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

    [[nodiscard]] QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    [[nodiscard]] QPointF contentOffset() const { return m_offset; }
    // Clamped so that the content never leaves a gap at the far edges.
    void setContentOffset(const QPointF &offset);

Q_SIGNALS:
    // scrollViewDidZoom: after every change of the scale.
    void didZoom();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void watch(QObject *object);
    [[nodiscard]] QWidget *zoomView() const;
    void layoutContent();

    QWidget *m_content = nullptr; // owned: child
    std::function<QWidget *()> m_viewForZooming;
    std::function<void(QWidget *, qreal)> m_scaler;
    QSizeF m_unscaled; // the zoom view's size at scale 1
    qreal m_minimumZoom = 1.0;
    qreal m_maximumZoom = 1.0;
    qreal m_zoom = 1.0;
    bool m_multipleTouch = false;
    QSizeF m_contentSize;
    QPointF m_offset;
    qreal m_pinchStartDistance = 0;
    qreal m_pinchStartScale = 1.0;
};
