#include "category/NSDateExtension.h"

#include "common/SvUDIDTools.h"

#include <QLocale>
#include <QTimeZone>

#include <compare>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

constexpr qint64 kDayMsecs = 86400000;

// A wall-clock moment of the device zone: compared field by field, moved by calendar arithmetic.
struct WallTime
{
    QDate date;
    QTime time;
    [[nodiscard]] std::pair<qint64, int> key() const
    {
        return {date.toJulianDay(), time.msecsSinceStartOfDay()};
    }
    auto operator<=>(const WallTime &other) const { return key() <=> other.key(); }
    bool operator==(const WallTime &other) const { return key() == other.key(); }
};

// Counting years across the missing year 0 of the proleptic Gregorian calendar.
int yearNumber(const QDate &date)
{
    const int year = date.year();
    return year < 0 ? year + 1 : year;
}

// The local wall time of the date; none when the date has none (no date, or one beyond the zone's
// range).
std::optional<WallTime> wallTime(const QDateTime &date)
{
    if (!date.isValid())
        return std::nullopt;
    const QDateTime local = date.toLocalTime();
    if (!local.isValid())
        return std::nullopt;
    return WallTime{local.date(), local.time()};
}

} // namespace

std::optional<NSDateExtension::DateComponents> NSDateExtension::deltaFrom(const QDateTime &date,
                                                                          const QDateTime &other)
{
    const std::optional<WallTime> end = wallTime(date);
    const std::optional<WallTime> start = wallTime(other);
    if (!end || !start)
        return std::nullopt;
    const int sign = *end >= *start ? 1 : -1;
    // Whether a moment at the start's time on day lies beyond the end (in the walk's direction).
    const auto passes = [&](const QDate &day) {
        const WallTime moment{day, start->time};
        return !day.isValid() || (sign > 0 ? moment > *end : moment < *end);
    };

    // Each count is taken from the calendar and is at most one too many (when the end's day or time
    // of the year or month lies before the start's). Every step is measured from the start itself:
    // 29 February plus four years is 29 February again, and 31 January to 31 March is two months
    // although 31 January plus one month is 28 February.
    int years = std::abs(yearNumber(end->date) - yearNumber(start->date));
    if (years > 0 && passes(start->date.addYears(sign * years)))
        --years;
    const QDate yearOn = start->date.addYears(sign * years);

    int months =
        std::abs((yearNumber(end->date) - yearNumber(yearOn)) * 12 + end->date.month() - yearOn.month());
    if (months > 0 && passes(yearOn.addMonths(sign * months)))
        --months;
    const QDate monthOn = yearOn.addMonths(sign * months);

    qint64 days = std::abs(monthOn.daysTo(end->date));
    if (days > 0 && passes(monthOn.addDays(sign * days)))
        --days;
    const QDate dayOn = monthOn.addDays(sign * days);

    // Less than a day is left: wall-clock time, the day's change of offset (if any) not counted.
    const qint64 rest = std::abs(dayOn.daysTo(end->date) * kDayMsecs + start->time.msecsTo(end->time));
    const qint64 seconds = rest / 1000;

    DateComponents delta;
    delta.year = sign * years;
    delta.month = sign * months;
    delta.day = sign * static_cast<int>(days);
    delta.hour = sign * static_cast<int>(seconds / 3600);
    delta.minute = sign * static_cast<int>(seconds % 3600 / 60);
    delta.second = sign * static_cast<int>(seconds % 60);
    return delta;
}

bool NSDateExtension::isThisYear(const QDateTime &date, const QDateTime &now)
{
    const std::optional<WallTime> a = wallTime(date);
    const std::optional<WallTime> b = wallTime(now);
    return a && b && a->date.year() == b->date.year();
}

bool NSDateExtension::isToday(const QDateTime &date, const QDateTime &now)
{
    const std::optional<WallTime> a = wallTime(date);
    const std::optional<WallTime> b = wallTime(now);
    return a && b && a->date == b->date;
}

bool NSDateExtension::isYesterday(const QDateTime &date, const QDateTime &now)
{
    const std::optional<WallTime> a = wallTime(date);
    const std::optional<WallTime> b = wallTime(now);
    return a && b && a->date.daysTo(b->date) == 1;
}

QString NSDateExtension::dateDescription(const QDateTime &date, const QDateTime &now)
{
    if (!wallTime(date) || !wallTime(now))
        return {};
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
        const std::optional<DateComponents> apart = deltaFrom(now, date);
        if (!apart)
            return {};
        if (apart->year != 0)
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
    const std::optional<WallTime> wall = wallTime(date);
    if (!wall)
        return {};
    // Calendar arithmetic on the month alone: invalid beyond the calendar instead of wrapping round.
    const QDate moved = wall->date.addMonths(month);
    if (!moved.isValid())
        return {};
    // Noon on the first lies well inside the month whatever the zone's changes of offset.
    return SvUDIDTools::coverToDateWithDate(QDateTime(QDate(moved.year(), moved.month(), 1), QTime(12, 0)),
                                            QStringLiteral("yyyy-MM"));
}
