#pragma once

#include <QtGlobal>

class Button;

// Places a button's image against its title with a gap, through the title and image edge insets.
// Call it once the button has its image and title.
// Main thread.
class UIButtonImageTitleSpacing final
{
public:
    // The placement styles; any other value clears both insets.
    enum EdgeInsetsStyle : unsigned
    {
        ImageTop = 0,
        ImageLeft = 1,
        ImageBottom = 2,
        ImageRight = 3
    };

    static void layoutButtonWithEdgeInsetsStyle(Button *button, unsigned style, qreal imageTitleSpace);

    UIButtonImageTitleSpacing() = delete;
};
