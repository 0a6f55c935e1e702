/*
 * Builds a signature mark as a child widget of a page. frameFor sizes the box from the name's
 * width, and the constructor lays the label and the delete icon inside that box. The icon's single
 * tap comes out as deleteTapped, and paintEvent draws the border.
 */
#include "workorders/SignMarkView.h"

#include "platform/input/TapGestureRecognizer.h"
#include "platform/system/Device.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Label.h"

#include <QFontMetricsF>
#include <QPainter>

qreal SignMarkView::textWidth(const QString &name)
{
    return QFontMetricsF(Font::systemFontOfSize(kFontSize)).horizontalAdvance(name);
}

QRectF SignMarkView::frameFor(const QString &name, QPointF point)
{
    const qreal tw = textWidth(name);
    // The box's left edge sits half the text width left of the point, so the name is centred on it
    // and the extra 40 lies to the right. For a 60-wide name at (100, 200), the frame is (70, 185,
    // 100, 30), the name spans 70..130 and the icon spans 140..170.
    return {point.x() - tw / 2, point.y() - kHeight / 2, tw + kExtraWidth, kHeight};
}

SignMarkView::SignMarkView(const QString &name, QPointF point, QWidget *page) : QWidget(page), m_point(point)
{
    setObjectName(QStringLiteral("signview"));
    const QRectF frame = frameFor(name, point);
    setGeometry(frame.toRect());

    m_label = new Label(name, this);
    m_label->setObjectName(QStringLiteral("signname"));
    m_label->setFont(Font::systemFontOfSize(kFontSize));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(palette);
    m_label->setGeometry(QRectF(0, 0, textWidth(name), kHeight).toAlignedRect());

    m_icon = new ImageView(this);
    m_icon->setObjectName(QStringLiteral("deleteIcon"));
    m_icon->setImage(Image::named(QStringLiteral("delete")));
    m_icon->setContentMode(ImageView::ScaleAspectFit);
    // The icon sits right-aligned at frame.width() - 30, inside the extra 40, so it never covers
    // the name.
    m_icon->setGeometry(QRectF(frame.width() - kIconSide, 0, kIconSide, kIconSide).toRect());
    auto *tap = new TapGestureRecognizer(m_icon, 1);
    connect(tap, &GestureRecognizer::action, this, &SignMarkView::deleteTapped);

    show();
    // Raised so the mark lies above the page's other children, including marks placed earlier.
    raise();
}

void SignMarkView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = Screen::hairline();
    painter.setPen(QPen(Qt::black, line));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the line width: the stroke is centred on the path, so this keeps the whole
    // hairline inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2));
}
