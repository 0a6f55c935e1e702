#include "category/UIFontZeqRuntimeFont.h"

#include "platform/system/Device.h"
#include "platform/widgets/Font.h"

void UIFontZeqRuntimeFont::load()
{
    if (Font::hasSystemFontAdjuster())
        return;
    Font::setSystemFontAdjuster(&UIFontZeqRuntimeFont::adjustFont);
    // Warms the font machinery, as the first system font is the slowest to make.
    (void)Font::systemFontOfSize(17);
}

QFont UIFontZeqRuntimeFont::adjustFont(double size)
{
    const double scaled = size * Screen::width() / (Device::isPhone() ? 375.0 : 768.0);
    return Font::plainSystemFontOfSize(scaled);
}
