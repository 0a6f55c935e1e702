/*
 * Paints either the still image or, while the timer runs, the current animation frame. The timer's
 * slot advances the frame index and wraps it, and stopping resets it to the first frame. imageRect
 * places the still image by content mode, and frames are drawn into that same rectangle.
 */
#include "platform/widgets/ImageView.h"

#include "platform/widgets/Image.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

ImageView::ImageView(QWidget *parent) : QWidget(parent), m_animation(new QTimer(this))
{
    connect(m_animation, &QTimer::timeout, this, [this] {
        if (m_frames.isEmpty())
            return;
        m_frame = (m_frame + 1) % int(m_frames.size());
        update();
    });
}

void ImageView::setAnimationImages(const QList<QImage> &images)
{
    m_frames = images;
    m_frame = 0;
    // Clearing the frames also stops the timer, so it does not keep firing with nothing to show.
    if (m_frames.isEmpty())
        stopAnimating();
    update();
}

void ImageView::setAnimationDuration(qreal seconds)
{
    m_duration = qMax<qreal>(0, seconds);
    // Restarting a running timer applies the new per-frame interval at once.
    if (isAnimating())
        startAnimating();
}

void ImageView::startAnimating()
{
    if (m_frames.isEmpty())
        return;
    // Example: 1 s over 4 frames gives 250 ms a frame; without a duration each frame gets 1/30 s,
    // about 33 ms. The floor of 1 ms keeps a tiny duration from giving a zero interval.
    const qreal perFrame = m_duration > 0 ? m_duration / qreal(m_frames.size()) : 1.0 / 30.0;
    m_animation->start(qMax(1, int(std::lround(perFrame * 1000.0))));
    update();
}

void ImageView::stopAnimating()
{
    m_animation->stop();
    m_frame = 0;
    update();
}

bool ImageView::isAnimating() const
{
    return m_animation->isActive();
}

QImage ImageView::shownImage() const
{
    if (isAnimating() && m_frame < m_frames.size())
        return m_frames[m_frame];
    return m_image;
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
    Q_EMIT imageChanged();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

QRectF ImageView::imageRect() const
{
    const QRectF bounds(rect());
    // Without a still image there is no rectangle; paintEvent then uses the whole view for frames.
    if (m_image.isNull())
        return {};
    const QSizeF natural = Image::pointSize(m_image);
    switch (m_mode) {
    case ScaleToFill:
        return bounds;
    case ScaleAspectFit:
    case ScaleAspectFill: {
        const QSizeF size = natural.scaled(
            bounds.size(), m_mode == ScaleAspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        // AspectFit fits inside the bounds, while AspectFill covers them and may overflow; either
        // result is centred. Example: a 100×50 image in a 200×200 view fits as 200×100 at y 50.
        return QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    case Center:
        return QRectF(bounds.center() - QPointF(natural.width() / 2, natural.height() / 2), natural);
    }
    return bounds;
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_background.alpha() > 0)
        painter.fillRect(rect(), m_background);
    const QImage shown = shownImage();
    if (shown.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip trims AspectFill and Center images that are larger than the view.
    painter.setClipRect(rect());
    // Frames take the image's place; without an image they fill the view.
    painter.drawImage(m_image.isNull() ? QRectF(rect()) : imageRect(), shown);
}
