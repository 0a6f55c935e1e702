/*
 * Builds a bar item around a new Button held by a shared_ptr whose deleter defers destruction; the
 * item's customView shares ownership of the button.
 */
#include "category/UIBarButtonItemExtension.h"

#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"

BarButtonItem UIBarButtonItemExtension::itemWithImage(const QString &image, const QString &highImage,
                                                      const QObject *target, std::function<void()> action)
{
    // Released later: the item may be dropped by a tap on its own button.
    std::shared_ptr<Button> button(new Button, [](Button *b) { b->deleteLater(); });
    button->setBackgroundImage(Image::named(image), Button::Normal);
    button->setBackgroundImage(Image::named(highImage), Button::Highlighted);
    // A connection with a context object ends when that object is destroyed; with no target the
    // button itself is the context.
    if (action)
        QObject::connect(button.get(), &Button::clicked, target ? target : button.get(), std::move(action));
    BarButtonItem item;
    item.customView = std::move(button);
    return item;
}
