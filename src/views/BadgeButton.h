#pragma once

#include "platform/widgets/Button.h"

// A number on a red badge. Hidden while the value is absent, zero or not a number; it takes no touches
// and keeps the frame its owner gives it.
// Main thread.
class BadgeButton final : public Button
{
    Q_OBJECT
public:
    explicit BadgeButton(QWidget *parent = nullptr);

    // A null text is an absent value. The number is read as the platform reads a text's integer value:
    // leading spaces, a sign and the digits up to the first other character ("abc" is 0).
    void setBadgeValue(const QString &badgeValue);
    [[nodiscard]] QString badgeValue() const { return m_badgeValue; }

private:
    QString m_badgeValue;
};
