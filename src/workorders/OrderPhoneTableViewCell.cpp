/*
 * Gives the phone row its metrics: fixed font sizes, with every length scaled from a 375 x 667
 * design to the current screen, all passed to the shared parent cell.
 */
#include "workorders/OrderPhoneTableViewCell.h"

#include "platform/system/Device.h"

namespace {

OrderParentTableViewCell::Metrics metrics()
{
    const qreal w = Screen::width();
    const qreal h = Screen::height();
    OrderParentTableViewCell::Metrics m;
    m.carFontSize = 16;
    m.labelFontSize = 15;
    m.buttonFontSize = 14;
    // On a 750-high screen this gives 750 * 5 / 667 ≈ 5.6.
    m.labelTop = h * 5 / 667;
    m.labelLeft = w * 15 / 375;
    m.labelHeight = h * 20 / 667;
    m.icon = QSizeF(w * 8 / 375, w * 13 / 375); // both from the width
    m.iconRightMargin = w * 15 / 375;
    m.button = QSizeF(w * 80 / 375, h * 40 / 667);
    return m;
}

} // namespace

OrderPhoneTableViewCell::OrderPhoneTableViewCell(CellStyle style, const QString &reuseIdentifier)
    : OrderParentTableViewCell(style, reuseIdentifier, metrics())
{
}
