#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Date operations in the device's calendar (Gregorian) and zone. Operations on a date take it as their
// first argument; those that depend on the present take it last, defaulting to now.
// Any thread.
class NSDateExtension final
{
public:
    // A calendar difference: whole years, then months, days, hours, minutes and seconds. All parts are
    // negative when the end lies before the start.
    struct DateComponents
    {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        bool operator==(const DateComponents &) const = default;
    };

    // The difference from other to date, in the device zone's wall-clock time; none when either has no
    // local time (no date, or one beyond the zone's range).
    [[nodiscard]] static std::optional<DateComponents> deltaFrom(const QDateTime &date,
                                                                 const QDateTime &other);
    [[nodiscard]] static bool isThisYear(const QDateTime &date,
                                         const QDateTime &now = QDateTime::currentDateTime());
    [[nodiscard]] static bool isToday(const QDateTime &date,
                                      const QDateTime &now = QDateTime::currentDateTime());
    [[nodiscard]] static bool isYesterday(const QDateTime &date,
                                          const QDateTime &now = QDateTime::currentDateTime());
    // "刚刚", "N 分钟前" or "N 小时前" for a time today (before or after now alike), "昨天 HH:mm",
    // "MM-dd HH:mm", or "yyyy-MM-dd HH:mm" when at least a whole year lies between the date and now;
    // "" for a date without a local time or beyond the calendar.
    [[nodiscard]] static QString dateDescription(const QDateTime &date,
                                                 const QDateTime &now = QDateTime::currentDateTime());
    // Milliseconds since 1970 (UTC), whole seconds only (truncated toward zero).
    [[nodiscard]] static QDateTime dateFromLongLong(qint64 milliseconds);
    // The month "yyyy-MM" that lies the given number of months after (or, negative, before) the date;
    // "" when there is no such month in the calendar.
    [[nodiscard]] static QString getPriousorLaterDateFromDate(const QDateTime &date, int month);

    NSDateExtension() = delete;
};
