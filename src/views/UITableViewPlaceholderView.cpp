#include "views/UITableViewPlaceholderView.h"

#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/TextMeasure.h"

namespace {

// Position and size rounded each on their own, so that an empty frame stays empty.
QRect rounded(const QRectF &frame)
{
    return QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()));
}

} // namespace

UITableViewPlaceholderView::UITableViewPlaceholderView(QWidget *parent)
    : View(parent), m_imageView(new ImageView(this)), m_label(new Label(this))
{
    m_imageView->setObjectName(QStringLiteral("placeholderImageView"));
    m_label->setObjectName(QStringLiteral("placeholderLabel"));
    // Inside a table's viewport a label would take the viewport's text role; the colour a caller sets
    // is the window-text one.
    m_label->setForegroundRole(QPalette::WindowText);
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
    const QSizeF imageSize = image.isNull() ? QSizeF(0, 0) : Image::pointSize(image);
    const QString text = m_label->text();
    const QSizeF textSize = text.isEmpty() ? QSizeF(0, 0) : measuredTextSize(text, m_label->font());
    const qreal gap = !image.isNull() && !text.isEmpty() ? kImageTextGap : 0;
    const qreal total = imageSize.height() + textSize.height() + gap;

    // Measured from the frame's far edges, as the placeholder is laid out at its table's origin.
    const QRectF frame(geometry());
    const QRectF imageFrame((frame.right() - imageSize.width()) / 2, (frame.bottom() - total) / 2 - kLift,
                            imageSize.width(), imageSize.height());
    m_imageView->setGeometry(rounded(imageFrame));
    QRectF labelFrame(0, imageFrame.bottom() + gap, textSize.width(), textSize.height());
    labelFrame.moveCenter(QPointF(frame.center().x(), labelFrame.center().y()));
    m_label->setGeometry(rounded(labelFrame));
}
