/*
 * Creates QLabels as Label instances and sets their text colour through the palette.
 * labelWithTitle also wraps the text, aligns it and sizes the label from font metrics.
 */
#include "category/UILabelExtension.h"

#include "platform/widgets/Font.h"
#include "platform/widgets/Label.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    // WindowText is the palette role a label draws its text in, so only the text colour changes.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

Qt::Alignment horizontalAlignment(int alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    case 3:
        return Qt::AlignJustify;
    default:
        // Zero and every value outside 1 to 3 fall back to left alignment.
        return Qt::AlignLeft;
    }
}

} // namespace

QLabel *UILabelExtension::labelWithText(const QString &text, const QFont &font, const QColor &color,
                                        QWidget *parent)
{
    auto *label = new Label(parent);
    label->setText(text);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

QLabel *UILabelExtension::labelWithTitle(const QString &text, const QColor &color, qreal fontSize,
                                         int alignment, QWidget *parent)
{
    auto *label = new Label(parent);
    label->setText(text);
    setTextColor(label, color);
    label->setFont(Font::systemFontOfSize(fontSize));
    label->setWordWrap(true);
    label->setAlignment(horizontalAlignment(alignment) | Qt::AlignVCenter);
    // Sized to the text's own lines: no width limit, so only line breaks in the text wrap it.
    const QRectF bounds =
        QFontMetricsF(label->font()).boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, text);
    // Rounding up stops the last fraction of a point of text from being clipped; e.g. 80.2 x 19.5
    // becomes 81 x 20.
    label->resize(int(std::ceil(bounds.width())), int(std::ceil(bounds.height())));
    return label;
}
