#include "category/UIButtonActionBlock.h"

#include "platform/widgets/Button.h"

namespace {

// The block's home: a child of the button, so that it lives exactly as long as the button.
class ActionBlockHolder final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    UIButtonActionBlock::ActionBlock block;
    bool tapsConnected = false;
};

ActionBlockHolder *holderOf(const Button *button)
{
    return button->findChild<ActionBlockHolder *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

UIButtonActionBlock::ActionBlock UIButtonActionBlock::actionBlock(const Button *button)
{
    const ActionBlockHolder *holder = button ? holderOf(button) : nullptr;
    return holder ? holder->block : ActionBlock();
}

void UIButtonActionBlock::setActionBlock(Button *button, ActionBlock block)
{
    if (!button)
        return;
    ActionBlockHolder *holder = holderOf(button);
    if (!holder)
        holder = new ActionBlockHolder(button);
    holder->block = std::move(block);
}

void UIButtonActionBlock::addActionBlock(Button *button, ActionBlock block)
{
    if (!button)
        return;
    setActionBlock(button, std::move(block));
    ActionBlockHolder *holder = holderOf(button);
    if (holder->tapsConnected)
        return;
    holder->tapsConnected = true;
    QObject::connect(button, &Button::clicked, holder, [button] { btnTapped(button); });
}

void UIButtonActionBlock::btnTapped(Button *sender)
{
    // A copy: the block may replace itself or delete the button while it runs.
    const ActionBlock block = actionBlock(sender);
    if (block)
        block(sender);
}

#include "UIButtonActionBlock.moc"
