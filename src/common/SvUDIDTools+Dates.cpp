// Dates and times of SvUDIDTools, on ICU's SimpleDateFormat so that the LDML patterns mean what they
// say ("EEEE" a day name, "yyyy" the calendar year).

#include "common/SvUDIDTools.h"

#include "platform/system/IcuString.h"

#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace {

// Chooses the zone that a formatter reads and writes in: the device's system zone or GMT.
enum class Zone
{
    Device,
    Gmt
};

// Calendar year on purpose: "YYYY" is the week-based year and names the next year in the last days of
// December.
const QString kDateTimePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// EEEE gives the day name in the locale the formatter is built with.
const QString kChineseDatePattern = QStringLiteral("yyyy年MM月dd日 EEEE HH:mm");

// Returns a new zone that the caller owns. adoptTimeZone and the GregorianCalendar constructor
// both take over that ownership.
icu::TimeZone *createZone(Zone zone)
{
    if (zone == Zone::Gmt)
        return icu::TimeZone::getGMT()->clone();
    return icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(QTimeZone::systemTimeZoneId())));
}

// Qt's locale name, such as "zh_CN", taken as an ICU locale id.
icu::Locale icuLocale(const QLocale &locale = QLocale())
{
    return icu::Locale(locale.name().toLatin1().constData());
}

// A strict formatter: out-of-range fields do not roll over and the whole text must match.
std::unique_ptr<icu::SimpleDateFormat> formatter(const QString &pattern, Zone zone,
                                                 const QLocale &locale = QLocale())
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icuLocale(locale), status);
    // A null formatter tells every caller to fail: parse gives nullopt and format gives "".
    if (U_FAILURE(status))
        return nullptr;
    format->adoptTimeZone(createZone(zone));
    format->setLenient(false);
    return format;
}

std::optional<UDate> parse(const QString &text, const QString &pattern, Zone zone)
{
    const std::unique_ptr<icu::SimpleDateFormat> format = formatter(pattern, zone);
    // Empty text is rejected before ICU sees it.
    if (!format || text.isEmpty())
        return std::nullopt;
    const icu::UnicodeString input = toIcu(text);
    icu::ParsePosition position(0);
    const UDate date = format->parse(input, position);
    // Fails when ICU reports an error or leaves text unread: "2024-01-05 10:00:00x" stops before
    // the x, so the index is not the length.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return date;
}

// "" for a moment the calendar cannot hold (some five million years either side of 1970), never the
// text of another moment.
QString format(UDate date, const QString &pattern, Zone zone, const QLocale &locale = QLocale())
{
    const std::unique_ptr<icu::SimpleDateFormat> format = formatter(pattern, zone, locale);
    if (!format)
        return {};
    // A cloned calendar is set explicitly so that a moment beyond its range shows up as a failed
    // status; formatting a bare UDate reports no such error.
    const std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date, status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString out;
    icu::FieldPosition position;
    format->format(*calendar, out, position);
    return fromIcu(out);
}

UDate toUDate(const QDateTime &date)
{
    // Milliseconds since the epoch, the unit that UDate counts in.
    return static_cast<UDate>(date.toMSecsSinceEpoch());
}

// "" for no date.
QString format(const QDateTime &date, const QString &pattern, Zone zone, const QLocale &locale = QLocale())
{
    if (!date.isValid())
        return {};
    return format(toUDate(date), pattern, zone, locale);
}

QDateTime fromUDate(UDate date)
{
    // The same instant, held in UTC.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date), QTimeZone::utc());
}

// The same calendar date in a given zone, as year, month and day numbers.
QDate dateIn(UDate instant, Zone zone)
{
    const QStringList parts = format(instant, QStringLiteral("yyyy-MM-dd"), zone).split(QLatin1Char('-'));
    // If format gives "", the split yields one part and the result is an invalid QDate.
    return parts.size() == 3 ? QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()) : QDate();
}

} // namespace

qint64 SvUDIDTools::TimeToLont(const QString &text)
{
    const std::optional<UDate> date = parse(text, kDateTimePattern, Zone::Device);
    if (!date)
        return 0;
    // Cut to whole seconds and scaled back to milliseconds: 1700000000123 becomes 1700000000000.
    // Text that does not parse gives 0.
    return static_cast<qint64>(std::trunc(*date / 1000.0)) * 1000;
}

double SvUDIDTools::LongNow(const QDateTime &now)
{
    // The device zone's offset at now is added, giving wall-clock seconds counted as if they were
    // UTC: at UTC+8, 28800 is added.
    const int offset = QTimeZone::systemTimeZone().offsetFromUtc(now);
    return static_cast<double>(now.toSecsSinceEpoch() + offset);
}

double SvUDIDTools::NSdateInterger(const QDateTime &now)
{
    return LongNow(now);
}

bool SvUDIDTools::isTimeOutLocation(double t, const QDateTime &now)
{
    // True when t is at most 15 seconds behind that shifted now, and also whenever t is ahead of
    // it. t must be on the same shifted scale.
    return NSdateInterger(now) - t <= 15;
}

double SvUDIDTools::LongEndTime(const QString &time, const QDateTime &now)
{
    // Today is taken in GMT, so at UTC+8 before 08:00 local time this is still the previous day.
    // time must be a full "HH:mm:ss", or the strict parse fails and 0 is returned.
    const QString today = format(now, QStringLiteral("yyyy-MM-dd"), Zone::Gmt);
    const std::optional<UDate> date = parse(today + QLatin1Char(' ') + time, kDateTimePattern, Zone::Gmt);
    return date ? std::trunc(*date / 1000.0) : 0;
}

QString SvUDIDTools::stringFromDate(const QDateTime &date)
{
    return format(date, kChineseDatePattern, Zone::Device);
}

std::optional<QString> SvUDIDTools::Stringformatime(const QString &text)
{
    // Parsed and formatted in GMT alike, so the wall-clock fields carry over unchanged. The
    // output's seconds are always ":00", because the input pattern has none.
    const std::optional<UDate> date = parse(text, kChineseDatePattern, Zone::Gmt);
    if (!date)
        return std::nullopt;
    return format(*date, kDateTimePattern, Zone::Gmt);
}

QString SvUDIDTools::stringNowMonth(const QDateTime &now)
{
    return format(now, QStringLiteral("yyyy-MM"), Zone::Device);
}

QString SvUDIDTools::LastMonth(const QDateTime &now)
{
    if (!now.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Every ICU call below leaves its work undone once status has failed, so a single check after
    // getTime covers setTime, add and getTime.
    icu::GregorianCalendar calendar(createZone(Zone::Device), icuLocale(), status);
    if (U_FAILURE(status))
        return {};
    // Strict: a moment beyond the calendar fails instead of being pulled to its last day.
    calendar.setLenient(false);
    calendar.setTime(toUDate(now), status);
    // Only the year and month are printed, so day clamping cannot matter: from 31 March the result
    // is the February of that year.
    calendar.add(UCAL_MONTH, -1, status);
    const UDate lastMonth = calendar.getTime(status);
    if (U_FAILURE(status))
        return {};
    return format(lastMonth, QStringLiteral("yyyy-MM"), Zone::Device);
}

QString SvUDIDTools::getNowTimeTimestamp(const QDateTime &now)
{
    // Plain epoch seconds, with none of the zone offset that LongNow adds.
    return QString::number(now.toSecsSinceEpoch());
}

std::optional<QDateTime> SvUDIDTools::coverToDateWith(const QString &text, const QString &format)
{
    const std::optional<UDate> date = parse(text, format, Zone::Device);
    if (!date)
        return std::nullopt;
    // A UTC QDateTime for the parsed instant.
    return fromUDate(*date);
}

QString SvUDIDTools::coverToDateWithDate(const QDateTime &date, const QString &pattern, const QLocale &locale)
{
    return format(date, pattern, Zone::Device, locale);
}

std::optional<QString> SvUDIDTools::coverToTimeFormatStringWithFormatingSting(const QString &outputFormat,
                                                                              const QString &text,
                                                                              const QString &inputFormat)
{
    const std::optional<UDate> date = parse(text, inputFormat, Zone::Device);
    if (!date)
        return std::nullopt;
    return format(*date, outputFormat, Zone::Device);
}

int SvUDIDTools::compareDate(const QString &a, const QString &b, const QString &format)
{
    const std::optional<UDate> first = parse(a, format, Zone::Device);
    const std::optional<UDate> second = parse(b, format, Zone::Device);
    if (!first || !second || *first == *second)
        return 0;
    // 1 when a is earlier than b and -1 when it is later; both equal, or either failing to parse,
    // gives 0.
    return *first < *second ? 1 : -1;
}

bool SvUDIDTools::DataValidityTime(const QString &validity, const QDate &today)
{
    // validity has the form "start-end". split always gives at least one part, so first() and
    // last() are safe even on "".
    const QStringList parts = validity.split(QLatin1Char('-'));
    const QString start = parts.first();
    const QString end = parts.last();
    if (start.size() != 8)
        return false;
    // Only the start's year is read; its month and day are never checked.
    const int startYear = start.left(4).toInt();
    if (startYear > today.year())
        return false;
    // 8 digits + "-" + the two characters of "长期" = 11.
    if (validity.size() == 11 && end == QStringLiteral("长期"))
        return true;
    const std::optional<UDate> endDate = parse(end, QStringLiteral("yyyyMMdd"), Zone::Device);
    // An end that does not read as a date is no valid end.
    if (!endDate)
        return false;
    // Read back in the same device zone it was parsed in, so the calendar date matches the digits.
    const QDate last = dateIn(*endDate, Zone::Device);
    if (last < today)
        return false;
    // With today at 2024-06-01, "20150101-20350101" gives 2035 - 2015 = 20 and true; an end of
    // 20360101 gives 21 and false.
    return last.year() - startYear < 21;
}
