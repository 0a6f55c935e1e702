/*
 * Builds ready-styled Button instances and can place an existing button's title below its image.
 * Each factory returns a new button, and setImages is the shared helper behind them: it loads a
 * named asset and its "_highlighted" sibling into the image or background-image slot.
 * setTitlePositionWithType reads the image and title rectangles the button has when it is called,
 * so the image and title must be set first.
 */
#include "category/UIButtonExtension.h"

#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"

namespace {

// Edge insets in the order the mobile platform writes them.
QMarginsF insets(qreal top, qreal left, qreal bottom, qreal right)
{
    // QMarginsF takes left, top, right, bottom, so the arguments are reordered; e.g. insets(1, 2,
    // 3, 4) gives left 2, top 1, right 4, bottom 3.
    return QMarginsF(left, top, right, bottom);
}

void setImages(Button *button, const QString &name, bool background)
{
    if (name.isEmpty())
        return;
    const QImage normal = Image::named(name);
    const QImage highlighted = Image::named(name + QStringLiteral("_highlighted"));
    if (background) {
        button->setBackgroundImage(normal, Button::Normal);
        button->setBackgroundImage(highlighted, Button::Highlighted);
    } else {
        button->setImage(normal, Button::Normal);
        button->setImage(highlighted, Button::Highlighted);
    }
}

} // namespace

Button *UIButtonExtension::buttonWithTitle(const QString &title, const QString &imageName,
                                           const QObject *target, std::function<void()> action,
                                           QWidget *parent)
{
    auto *button = new Button(parent);
    setImages(button, imageName, false);
    button->setCornerRadius(1.0);
    button->setTitle(title, Button::Normal);
    button->setTitleColor(Qt::white, Button::Normal);
    button->setTitleColor(Qt::white, Button::Highlighted);
    button->setTitleFont(Font::systemFontOfSize(16));
    button->setBackgroundColor(QColor(50, 165, 254));
    // Sizing comes after the title, font, image and colour are set, so sizeHint measures the
    // finished content.
    button->resize(button->sizeHint());
    if (action)
        QObject::connect(button, &Button::clicked, target ? target : button, std::move(action));
    return button;
}

Button *UIButtonExtension::buttonWithTitleColor(const QString &title, const QColor &color, qreal fontSize,
                                                const QString &imageName, const QString &backImageName)
{
    auto *button = new Button;
    button->setTitle(title, Button::Normal);
    button->setTitleColor(color, Button::Normal);
    button->setTitleFont(Font::systemFontOfSize(fontSize));
    setImages(button, imageName, false);
    // Background images go through the same helper, so backImageName also loads a "_highlighted"
    // background for the highlighted state.
    setImages(button, backImageName, true);
    return button;
}

Button *UIButtonExtension::buttonWithTitleTitleColor(const QString &title, const QColor &titleColor,
                                                     const QString &backImageName)
{
    auto *button = new Button;
    button->setTitle(title, Button::Normal);
    button->setTitleColor(titleColor, Button::Normal);
    // Only the normal background is set here; no highlighted variant is looked up.
    if (!backImageName.isEmpty())
        button->setBackgroundImage(Image::named(backImageName), Button::Normal);
    return button;
}

void UIButtonExtension::setTitlePositionWithType(Button *button, int type)
{
    if (type != 0)
        return;
    const QSizeF image = button->imageRect().size();
    const QSizeF title = button->titleRect().size();
    // The title's left inset is minus the image width and its bottom inset is minus (image height
    // + 2); e.g. a 20x20 image gives left -20 and bottom -22.
    button->setTitleEdgeInsets(insets(0, -image.width(), -(image.height() + 2), 0));
    // The image gets the mirrored offsets from the title: top -(title height + 2) and right -title
    // width; e.g. a 60x18 title gives top -20 and right -60.
    button->setImageEdgeInsets(insets(-(title.height() + 2), 0, 0, -title.width()));
}
