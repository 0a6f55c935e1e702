#pragma once

#include "platform/widgets/ImageView.h"

#include <QPointer>
#include <QRectF>

#include <atomic>

class PinchGestureRecognizer;
class QVariantAnimation;
class ScrollView;
class TapGestureRecognizer;

// The page image view of the image signing screens. Where zooming is allowed (couldsacled), a pinch
// or a double tap enlarges the page inside an overlay: a white scroll view the size of the page
// holding a copy of the page image stretched to A4 portrait, scaled between 1 and 2. The overlay and
// the copy are made on the first zoom from the page's size and image at that moment and exist only
// until resetView.
// Main thread (couldsacled may be read and written from any thread).
class STImageVIew final : public ImageView
{
    Q_OBJECT
public:
    static constexpr double kA4Ratio = 297.0 / 210.0;
    static constexpr int kDoubleTapMs = 500;

    explicit STImageVIew(const QRectF &frame, QWidget *parent = nullptr);
    ~STImageVIew() override;

    [[nodiscard]] bool couldsacled() const { return m_couldsacled.load(); }
    void setCouldsacled(bool couldsacled) { m_couldsacled.store(couldsacled); }

    // The zoom scale of the copy: 1 at first, within [1, 2] once a zoom has set it; kept by resetView.
    [[nodiscard]] double scale() const { return lastScale; }

    // The overlay and the copy, each made on first use (the copy makes the overlay when needed).
    ScrollView *scaleScrollView();
    ImageView *scaleImgV();
    // Whether the overlay exists (without making it).
    [[nodiscard]] bool isZoomed() const { return m_scaleScrollView != nullptr; }
    // The copy's frame in the overlay's content, with its scale applied; empty without a copy.
    [[nodiscard]] QRectF scaleImageFrame() const;

    // Sets the overlay to a scale, clamped to [1, 2]; makes the overlay and the copy if needed.
    void setScaleImageWithScale(double scale);
    // Drops the overlay and the copy. The scale stays as it was.
    void resetView();

private:
    void scaleImageViewAction(PinchGestureRecognizer *pinch);
    void doubleClick();
    void applyScale(double scale);
    void placeCopy(const QRectF &frame);
    void stopAnimation();

    double lastScale = 1.0;
    std::atomic<bool> m_couldsacled{false};
    ScrollView *m_scaleScrollView = nullptr; // child of this view while zoomed
    ImageView *m_scaleImgV = nullptr;        // child of the overlay's content while zoomed
    QSizeF m_copySize;                       // the copy's bounds (unscaled)
    QPointF m_copyCenter;                    // in the overlay's content coordinates
    double m_copyScale = 1.0;
    QPointer<QVariantAnimation> m_animation; // owned by this view
};
