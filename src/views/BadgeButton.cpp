/*
 * Shows the integer value of a badge text as the title, and hides the button whenever that value
 * is zero.
 */
#include "views/BadgeButton.h"

#include "category/NSStringExtension.h"
#include "category/UIImageExtension.h"
#include "platform/widgets/Font.h"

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
    // A null text and an empty one both come to 0 and hide the badge. The title is the number
    // reformatted, so " 007" shows 7.
    const qint64 value = badgeValue.isNull() ? 0 : NSStringExtension::integerValue(badgeValue);
    if (value == 0) {
        hide();
        return;
    }
    setTitle(QString::number(value));
    show();
}
