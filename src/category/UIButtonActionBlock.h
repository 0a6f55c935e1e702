#pragma once

#include <functional>

class Button;

// A tap handler kept on the button itself.
// Main thread.
class UIButtonActionBlock final
{
public:
    using ActionBlock = std::function<void(Button *)>;

    // The button's stored block; empty when none is stored.
    [[nodiscard]] static ActionBlock actionBlock(const Button *button);
    // Stores a copy of the block on the button (replacing one stored before); it goes with the button.
    static void setActionBlock(Button *button, ActionBlock block);
    // Stores the block and lets a tap on the button run it. Taps run it once however often this is called.
    static void addActionBlock(Button *button, ActionBlock block);
    // Runs the block stored on sender with sender, when there is one.
    static void btnTapped(Button *sender);

    UIButtonActionBlock() = delete;
};
