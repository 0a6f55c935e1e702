/*
 * Lays out and draws label text with the shared text measure, so the size hints and the painting
 * agree.
 */
#include "platform/widgets/WrappingLabel.h"

#include "platform/widgets/TextMeasure.h"

#include <QPainter>
#include <QStyleOption>

#include <algorithm>

WrappingLabel::WrappingLabel(QWidget *parent) : Label(parent)
{
    setWordWrap(true);
}

QMargins WrappingLabel::textMargins() const
{
    const QRect inner = contentsRect();
    const int m = margin();
    // contentsRect already excludes the frame and contents margins. QRect's right edge is left
    // plus width minus 1, so a width of 100 with an inner right of 97 leaves 2 on the right before
    // the margin is added.
    return QMargins(inner.left() + m, inner.top() + m, width() - inner.right() - 1 + m,
                    height() - inner.bottom() - 1 + m);
}

QSize WrappingLabel::sizeHint() const
{
    const QMargins around = textMargins();
    return measuredTextSize(text(), font()).toSize().grownBy(around);
}

int WrappingLabel::heightForWidth(int width) const
{
    const QMargins around = textMargins();
    // Clamped at 0, so a width smaller than the margins is measured against no width at all.
    const qreal textWidth = std::max(0, width - around.left() - around.right());
    return int(measuredTextSize(text(), font(), textWidth).height()) + around.top() + around.bottom();
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(option.palette.color(foregroundRole()));
    drawMeasuredText(painter, QRectF(rect().marginsRemoved(textMargins())), text(), font(), alignment());
}
