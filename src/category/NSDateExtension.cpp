#include "category/NSDateExtension.h"

#include "common/SvUDIDTools.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>

namespace {

// The largest count of steps (each moving start by sign units) that does not pass end, counting on
// from a count known not to pass it. Always measured from start itself: 29 February plus four years is
// 29 February again, where four single years would end on the 28th.
template <typename Step>
int wholeSteps(const QDateTime &start, const QDateTime &end, int sign, Step step, int from = 0)
{
    int count = from;
    for (;;) {
        const QDateTime next = step(start, sign * (count + 1));
        if (sign > 0 ? next > end : next < end)
            return count;
        ++count;
    }
}

// The first guesses lie one year or day short of the dates' raw distance, so never past end.
int wholeYears(const QDateTime &start, const QDateTime &end, int sign)
{
    const int guess = std::max(0, std::abs(end.date().year() - start.date().year()) - 1);
    return wholeSteps(
        start, end, sign, [](const QDateTime &d, int n) { return d.addYears(n); }, guess);
}

int wholeMonths(const QDateTime &start, const QDateTime &end, int sign)
{
    return wholeSteps(start, end, sign, [](const QDateTime &d, int n) { return d.addMonths(n); });
}

int wholeDays(const QDateTime &start, const QDateTime &end, int sign)
{
    const auto guess = static_cast<int>(std::max<qint64>(0, std::abs(start.date().daysTo(end.date())) - 1));
    return wholeSteps(
        start, end, sign, [](const QDateTime &d, int n) { return d.addDays(n); }, guess);
}

} // namespace

NSDateExtension::DateComponents NSDateExtension::deltaFrom(const QDateTime &date, const QDateTime &other)
{
    DateComponents delta;
    if (!date.isValid() || !other.isValid())
        return delta;
    // Walked in local wall time, so that a day is a calendar day even across a change of offset.
    const QDateTime end = date.toLocalTime();
    QDateTime cursor = other.toLocalTime();
    const int sign = end >= cursor ? 1 : -1;

    // Months are counted from the start moved by whole years, not a month at a time: Jan 31 to
    // Mar 31 is two months although Jan 31 plus one month is Feb 28.
    const int years = wholeYears(cursor, end, sign);
    const int months = wholeMonths(cursor.addYears(sign * years), end, sign);
    cursor = cursor.addYears(sign * years).addMonths(sign * months);
    const int days = wholeDays(cursor, end, sign);
    cursor = cursor.addDays(sign * days);
    const qint64 seconds = std::abs(cursor.secsTo(end));

    delta.year = sign * years;
    delta.month = sign * months;
    delta.day = sign * days;
    delta.hour = sign * static_cast<int>(seconds / 3600);
    delta.minute = sign * static_cast<int>(seconds % 3600 / 60);
    delta.second = sign * static_cast<int>(seconds % 60);
    return delta;
}

bool NSDateExtension::isThisYear(const QDateTime &date, const QDateTime &now)
{
    return date.toLocalTime().date().year() == now.toLocalTime().date().year();
}

bool NSDateExtension::isToday(const QDateTime &date, const QDateTime &now)
{
    return date.toLocalTime().date() == now.toLocalTime().date();
}

bool NSDateExtension::isYesterday(const QDateTime &date, const QDateTime &now)
{
    return date.toLocalTime().date().daysTo(now.toLocalTime().date()) == 1;
}

QString NSDateExtension::dateDescription(const QDateTime &date, const QDateTime &now)
{
    if (isToday(date, now)) {
        const qint64 apart = std::abs(date.msecsTo(now) / 1000);
        if (apart <= 59)
            return QStringLiteral("刚刚");
        if (apart <= 3599)
            return QStringLiteral("%1 分钟前").arg(apart / 60);
        return QStringLiteral("%1 小时前").arg(apart / 3600);
    }
    QString pattern = QStringLiteral(" HH:mm");
    if (isYesterday(date, now)) {
        pattern.prepend(QStringLiteral("昨天"));
    } else {
        pattern.prepend(QStringLiteral("MM-dd"));
        if (deltaFrom(now, date).year != 0)
            pattern.prepend(QStringLiteral("yyyy-"));
    }
    return SvUDIDTools::coverToDateWithDate(date, pattern, QLocale(QLocale::English));
}

QDateTime NSDateExtension::dateFromLongLong(qint64 milliseconds)
{
    return QDateTime::fromSecsSinceEpoch(milliseconds / 1000, QTimeZone::utc());
}

QString NSDateExtension::getPriousorLaterDateFromDate(const QDateTime &date, int month)
{
    return SvUDIDTools::coverToDateWithDate(date.toLocalTime().addMonths(month), QStringLiteral("yyyy-MM"));
}
