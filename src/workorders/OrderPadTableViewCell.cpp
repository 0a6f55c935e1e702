/*
 * Supplies the pad's row sizes and hands them to OrderParentTableViewCell. The fonts are fixed at
 * 17. Every length is a share of the screen width or height read when the cell is built, so a
 * 1536-wide screen gives labelLeft 1536 × 15 / 768 = 30.
 */
#include "workorders/OrderPadTableViewCell.h"

#include "platform/system/Device.h"

namespace {

OrderParentTableViewCell::Metrics metrics()
{
    const qreal w = Screen::width();
    const qreal h = Screen::height();
    OrderParentTableViewCell::Metrics m;
    m.carFontSize = 17;
    m.labelFontSize = 17;
    m.buttonFontSize = 17;
    m.labelTop = h * 5 / 1024;
    m.labelLeft = w * 15 / 768;
    m.labelHeight = h * 30 / 1024;
    m.icon = QSizeF(w * 8 / 768, h * 13 / 1024);
    m.iconRightMargin = w * 15 / 768;
    m.button = QSizeF(w * 105 / 768, h * 55 / 1024);
    return m;
}

} // namespace

OrderPadTableViewCell::OrderPadTableViewCell(CellStyle style, const QString &reuseIdentifier)
    : OrderParentTableViewCell(style, reuseIdentifier, metrics())
{
}
