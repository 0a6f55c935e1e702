/*
 * Computes title and image edge insets from the button's current image rectangle, title size and
 * requested gap, then applies both. Depending on the style, the image ends up above, left of,
 * below or right of the title, with half the gap taken from each side.
 */
#include "category/UIButtonImageTitleSpacing.h"

#include "platform/widgets/Button.h"

namespace {

// Edge insets in the order the mobile platform writes them.
QMarginsF insets(qreal top, qreal left, qreal bottom, qreal right)
{
    return QMarginsF(left, top, right, bottom);
}

} // namespace

void UIButtonImageTitleSpacing::layoutButtonWithEdgeInsetsStyle(Button *button, unsigned style, qreal space)
{
    const qreal iw = button->imageRect().width();
    const qreal ih = button->imageRect().height();
    const qreal lw = button->titleSize().width();
    const qreal lh = button->titleSize().height();
    // Each of the two parts gives up half of the space; e.g. a space of 8 offsets the image by 4
    // and the title by 4.
    const qreal half = space / 2.0;

    QMarginsF image;
    QMarginsF title;
    switch (style) {
    case ImageTop:
        image = insets(-lh - half, 0, 0, -lw);
        title = insets(0, -iw, -ih - half, 0);
        break;
    case ImageLeft:
        image = insets(0, -half, 0, half);
        title = insets(0, half, 0, -half);
        break;
    case ImageBottom:
        image = insets(0, 0, -lh - half, -lw);
        title = insets(-ih - half, -iw, 0, 0);
        break;
    case ImageRight:
        image = insets(0, lw + half, 0, -lw - half);
        title = insets(0, -iw - half, 0, iw + half);
        break;
    default:
        break;
    }
    button->setTitleEdgeInsets(title);
    button->setImageEdgeInsets(image);
}
