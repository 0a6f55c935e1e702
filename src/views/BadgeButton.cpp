#include "views/BadgeButton.h"

#include "category/UIImageExtension.h"
#include "platform/widgets/Font.h"

#include <limits>

BadgeButton::BadgeButton(QWidget *parent) : Button(parent)
{
    setObjectName(QStringLiteral("badgeButton"));
    hide();
    setTitleFont(Font::systemFontOfSize(11));
    if (const auto background = UIImageExtension::resizedImage(QStringLiteral("tabbar_badge")))
        setBackgroundImage(*background);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BadgeButton::setBadgeValue(const QString &badgeValue)
{
    m_badgeValue = badgeValue;
    const long long value = badgeValue.isNull() ? 0 : integerValue(badgeValue);
    if (value == 0) {
        hide();
        return;
    }
    setTitle(QString::number(value));
    show();
}

long long BadgeButton::integerValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    constexpr long long kMax = std::numeric_limits<long long>::max();
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - '0';
        if (value > (kMax - digit) / 10)
            return negative ? std::numeric_limits<long long>::min() : kMax; // saturates, as the platform does
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
