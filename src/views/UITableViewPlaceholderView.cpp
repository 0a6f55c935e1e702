#include "views/UITableViewPlaceholderView.h"

#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TextMeasure.h"

#include <QLabel>

UITableViewPlaceholderView::UITableViewPlaceholderView(QWidget *parent)
    : View(parent), m_imageView(new ImageView(this)), m_label(new QLabel(this))
{
    m_imageView->setObjectName(QStringLiteral("placeholderImageView"));
    m_label->setObjectName(QStringLiteral("placeholderLabel"));
    connect(m_imageView, &ImageView::imageChanged, this, &UITableViewPlaceholderView::layoutSubviews);
}

void UITableViewPlaceholderView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    layoutSubviews();
}

void UITableViewPlaceholderView::layoutSubviews()
{
    const QImage image = m_imageView->image();
    const QSizeF imageSize = image.isNull() ? QSizeF() : Image::pointSize(image);
    const QString text = m_label->text();
    const QSizeF textSize = text.isEmpty() ? QSizeF() : measuredTextSize(text, m_label->font());
    const qreal gap = !image.isNull() && !text.isEmpty() ? kImageTextGap : 0;
    const qreal total = imageSize.height() + textSize.height() + gap;

    // Measured from the frame's far edges, as the placeholder is laid out at its table's origin.
    const QRectF frame(geometry());
    const QRectF imageFrame((frame.right() - imageSize.width()) / 2, (frame.bottom() - total) / 2 - kLift,
                            imageSize.width(), imageSize.height());
    m_imageView->setGeometry(imageFrame.toRect());
    QRectF labelFrame(0, imageFrame.bottom() + gap, textSize.width(), textSize.height());
    labelFrame.moveCenter(QPointF(frame.center().x(), labelFrame.center().y()));
    m_label->setGeometry(labelFrame.toRect());
}
