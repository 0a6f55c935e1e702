#include "platform/widgets/ImageView.h"

#include "platform/widgets/Image.h"

#include <QPainter>

ImageView::ImageView(QWidget *parent) : QWidget(parent) {}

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
    if (m_image.isNull())
        return {};
    const QSizeF natural = Image::pointSize(m_image);
    switch (m_mode) {
    case ScaleToFill:
        return bounds;
    case ScaleAspectFit:
    case ScaleAspectFill: {
        const QSizeF size = natural.scaled(bounds.size(), m_mode == ScaleAspectFit ? Qt::KeepAspectRatio
                                                                                 : Qt::KeepAspectRatioByExpanding);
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
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    painter.drawImage(imageRect(), m_image);
}
