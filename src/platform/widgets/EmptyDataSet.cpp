/*
 * Builds and lays out the empty-list overlay. fill takes an image and a description from a source,
 * hides whichever of the two is empty, and lays the pair out again; a resize lays it out again
 * too. layoutContent sizes the text for the width left after padding, then centres the
 * image-and-text stack vertically.
 */
#include "platform/widgets/EmptyDataSet.h"

#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Label.h"

EmptyDataSetView::EmptyDataSetView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyDataSetView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Not the Base role (and with it the Text colour) of the scroll area's viewport it lies on.
    setBackgroundRole(QPalette::Window);
    m_image = new ImageView(this);
    m_image->setObjectName(QStringLiteral("emptyDataSetImage"));
    m_image->setContentMode(ImageView::ScaleAspectFit);
    m_detail = new Label(this);
    m_detail->setObjectName(QStringLiteral("emptyDataSetDescription"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    // Starts hidden; nothing here shows it, so its owner decides when the overlay appears.
    hide();
}

void EmptyDataSetView::fill(const QImage &image, const EmptyDataSetSource::Description &description)
{
    m_image->setImage(image);
    // A null image hides the image view, which also drops its height and the spacing from the
    // layout.
    m_image->setHidden(image.isNull());
    m_detail->setText(description.text);
    m_detail->setFont(description.font);
    // The colour goes through the palette's WindowText role, which is the role a QLabel draws its
    // text in.
    QPalette palette = m_detail->palette();
    palette.setColor(QPalette::WindowText, description.color);
    m_detail->setPalette(palette);
    m_detail->setHidden(description.text.isEmpty());
    layoutContent();
}

void EmptyDataSetView::resizeEvent(QResizeEvent *)
{
    layoutContent();
}

void EmptyDataSetView::layoutContent()
{
    // Image above the text, the pair centred; the text keeps a sixteenth of the width on each side.
    const qreal padding = qRound(width() / 16.0);
    // Example: a width of 320 gives a padding of 20 and a text width of 280; the max keeps a very
    // narrow view from giving a negative width.
    const qreal textWidth = qMax<qreal>(0, width() - 2 * padding);
    const QSizeF imageSize = m_image->isHidden() ? QSizeF() : Image::pointSize(m_image->image());
    const qreal textHeight = m_detail->isHidden() ? 0 : m_detail->heightForWidth(int(textWidth));
    const qreal spacing = !m_image->isHidden() && !m_detail->isHidden() ? kImageToTextSpacing : 0;
    const qreal total = imageSize.height() + spacing + textHeight;
    // A stack taller than the view makes y negative, so it overflows equally at the top and the
    // bottom.
    qreal y = (height() - total) / 2;
    m_image->setGeometry(
        QRectF((width() - imageSize.width()) / 2, y, imageSize.width(), imageSize.height()).toRect());
    y += imageSize.height() + spacing;
    m_detail->setGeometry(QRectF(padding, y, textWidth, textHeight).toRect());
}
