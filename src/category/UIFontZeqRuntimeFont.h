#pragma once

#include <QFont>

// Scales every plain system font made from now on to the screen width: s x width / 375 on a phone,
// s x width / 768 on a pad, the width read when the font is made.
class UIFontZeqRuntimeFont final
{
public:
    // Installs the scaling once; fonts made before keep their size.
    static void load();
    [[nodiscard]] static QFont adjustFont(double size);
};
