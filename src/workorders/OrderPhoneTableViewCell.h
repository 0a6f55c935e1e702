#pragma once

#include "workorders/OrderParentTableViewCell.h"

// The work-order row laid out for the phone.
// Main thread.
class OrderPhoneTableViewCell final : public OrderParentTableViewCell
{
    Q_OBJECT
public:
    // initWithStyle:reuseIdentifier:
    OrderPhoneTableViewCell(CellStyle style, const QString &reuseIdentifier);
};
