/*
 * Zooms a page image inside an overlay. The constructor ties a pinch to scaleImageViewAction and a
 * double tap to doubleClick; both do nothing unless couldsacled is set. applyScale clamps the
 * scale, makes the overlay and copy on demand, sets the copy's centre and scale and the overlay's
 * content size and offset, and placeCopy moves the copy to scaleImageFrame. A double tap applies
 * the new state at once and animates what is shown toward it. stopAnimation cancels that animation
 * so its finish handler never runs. resetView tears the overlay down.
 */
#include "common/STImageVIew.h"

#include "platform/input/PinchGestureRecognizer.h"
#include "platform/widgets/ScrollView.h"
#include "platform/input/TapGestureRecognizer.h"

#include <QVariantAnimation>

namespace {

QRectF lerp(const QRectF &from, const QRectF &to, qreal t)
{
    // Linear blend of each edge value: t = 0 gives from, t = 1 gives to, t = 0.5 the midpoint.
    return {from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
            from.width() + (to.width() - from.width()) * t,
            from.height() + (to.height() - from.height()) * t};
}

} // namespace

STImageVIew::STImageVIew(const QRectF &frame, QWidget *parent) : ImageView(parent)
{
    setGeometry(frame.toRect());
    setBackgroundColor(Qt::white);
    auto *pinch = new PinchGestureRecognizer(this);
    connect(pinch, &GestureRecognizer::action, this, [this, pinch] { scaleImageViewAction(pinch); });
    // Fires on a two-tap sequence.
    auto *doubleTap = new TapGestureRecognizer(this, 2);
    connect(doubleTap, &GestureRecognizer::action, this, [this] { doubleClick(); });
}

STImageVIew::~STImageVIew() = default;

ScrollView *STImageVIew::scaleScrollView()
{
    if (m_scaleScrollView)
        return m_scaleScrollView;
    m_scaleScrollView = new ScrollView(this);
    m_scaleScrollView->setObjectName(QStringLiteral("scaleScrollView"));
    m_scaleScrollView->setGeometry(0, 0, width(), height());
    m_scaleScrollView->setBounces(false);
    m_scaleScrollView->setBackgroundColor(Qt::white);
    // Content equals the view's size at first, so nothing scrolls until a scale above 1 sets a
    // larger content.
    m_scaleScrollView->setContentSize(QSizeF(size()));
    m_scaleScrollView->show();
    m_scaleScrollView->raise();
    return m_scaleScrollView;
}

ImageView *STImageVIew::scaleImgV()
{
    if (m_scaleImgV)
        return m_scaleImgV;
    // Taken once: an image that arrives later does not reach the copy until it is made anew.
    m_scaleImgV = new ImageView;
    m_scaleImgV->setObjectName(QStringLiteral("scaleImgV"));
    m_scaleImgV->setImage(image());
    // Width times 297/210. Example: a page 210 wide gives a copy of 210 × 297.
    m_copySize = QSizeF(width(), width() * kA4Ratio);
    m_copyCenter = QPointF(m_copySize.width() / 2, m_copySize.height() / 2);
    m_copyScale = 1.0;
    scaleScrollView()->addSubview(m_scaleImgV);
    placeCopy(scaleImageFrame());
    return m_scaleImgV;
}

QRectF STImageVIew::scaleImageFrame() const
{
    if (!m_scaleImgV)
        return {};
    const QSizeF scaled = m_copySize * m_copyScale;
    return {m_copyCenter - QPointF(scaled.width() / 2, scaled.height() / 2), scaled};
}

void STImageVIew::setScaleImageWithScale(double scale)
{
    stopAnimation();
    applyScale(scale);
}

void STImageVIew::applyScale(double scale)
{
    // Clamp to [1, 2]: 0.5 gives 1, 1.4 stays 1.4, 3 gives 2.
    const double c = scale >= 2 ? 2 : (scale > 1 ? scale : 1);
    lastScale = c;
    scaleImgV();
    ScrollView *overlay = scaleScrollView();
    m_copyScale = c;
    if (c == 1) {
        // The overlay stays, showing the copy at its natural size around the overlay's centre.
        m_copyCenter = QRectF(overlay->geometry()).center();
        overlay->setContentSize(QSizeF(0, 0));
    } else {
        const double w = m_copySize.width() * c;
        const double h = m_copySize.height() * c;
        // Content is at least as tall as the view. Example: width 200 with copy 200 × 282.9 at
        // scale 2 gives 400 × 565.7; with a view height of 600 the content is 400 × 600 and the
        // offset is (100, 0).
        const double contentHeight = qMax<double>(h, height());
        overlay->raise();
        m_copyCenter = QPointF(w / 2, contentHeight / 2);
        overlay->setContentSize(QSizeF(w, contentHeight));
        // The middle of the enlarged page in view.
        overlay->setContentOffset(QPointF((w - width()) / 2, (contentHeight - height()) / 2));
    }
    placeCopy(scaleImageFrame());
}

void STImageVIew::placeCopy(const QRectF &frame)
{
    if (m_scaleImgV)
        m_scaleImgV->setGeometry(frame.toRect());
}

void STImageVIew::resetView()
{
    // Cancelled first so a running double-tap finish cannot act on the overlay being dropped.
    stopAnimation();
    if (!m_scaleScrollView)
        return;
    ScrollView *overlay = m_scaleScrollView;
    // Cleared before deletion so isZoomed turns false at once; the copy is a descendant of the
    // overlay and goes with it.
    m_scaleScrollView = nullptr;
    m_scaleImgV = nullptr;
    overlay->hide();
    overlay->setParent(nullptr);
    // Later: resetView may run from inside the overlay's own event handling.
    overlay->deleteLater();
}

void STImageVIew::scaleImageViewAction(PinchGestureRecognizer *pinch)
{
    if (!couldsacled())
        return;
    // Pinch scale is relative. Example: lastScale 1.5 and a reported 1.2 give 1.7.
    setScaleImageWithScale(pinch->scale() - 1 + lastScale);
    // Each report adds only the change since the previous one.
    pinch->setScale(1);
}

void STImageVIew::doubleClick()
{
    if (!couldsacled())
        return;
    stopAnimation();
    // Toggles between the two ends: any scale above 1 goes to 1, scale 1 goes to 2.
    lastScale = lastScale > 1 ? 1 : 2;
    const bool existed = m_scaleImgV != nullptr;
    // Without a copy the start is the unscaled A4 frame at the origin, which is where the new copy
    // first appears.
    const QRectF fromFrame = existed ? scaleImageFrame() : QRectF(0, 0, width(), width() * kA4Ratio);
    const QPointF fromOffset = existed ? m_scaleScrollView->contentOffset() : QPointF();
    applyScale(lastScale);
    const QRectF toFrame = scaleImageFrame();
    const QPointF toOffset = m_scaleScrollView->contentOffset();

    // The new state holds at once; what is shown moves to it over the animation. The animation
    // belongs to this view and ends with it.
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(kDoubleTapMs);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, fromFrame, toFrame, fromOffset, toOffset](const QVariant &value) {
                const qreal t = value.toReal();
                placeCopy(lerp(fromFrame, toFrame, t));
                if (m_scaleScrollView)
                    m_scaleScrollView->setContentOffset(fromOffset + (toOffset - fromOffset) * t);
            });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, toFrame, toOffset] {
        m_animation = nullptr;
        animation->deleteLater();
        placeCopy(toFrame);
        if (m_scaleScrollView)
            m_scaleScrollView->setContentOffset(toOffset);
        // After zooming out to 1, the overlay is removed only once the animation has played.
        if (lastScale == 1.0)
            resetView();
    });
    m_animation = animation;
    animation->start();
}

void STImageVIew::stopAnimation()
{
    if (!m_animation)
        return;
    QVariantAnimation *animation = m_animation;
    m_animation = nullptr;
    // Disconnecting drops the handlers bound to this view, so no step or finish of the stopped
    // animation runs.
    animation->disconnect(this);
    animation->stop();
    animation->deleteLater();
}
