#pragma once

#include "workorders/OrderParentTableViewCell.h"

// The work-order row laid out for the pad.
// Main thread.
class OrderPadTableViewCell final : public OrderParentTableViewCell
{
    Q_OBJECT
public:
    // initWithStyle:reuseIdentifier:
    OrderPadTableViewCell(CellStyle style, const QString &reuseIdentifier);
};
