/*
 * Tests the NSDateExtension date helpers under the device zone and locale described below. The
 * helpers cover the calendar difference between two dates as signed parts from years down to
 * seconds, the this-year, today and yesterday checks against a given now, and the relative
 * description in Chinese. They also cover conversion of millisecond counts to whole-second UTC
 * dates and stepping a date by whole months to a year-month text. Rows near or past the calendar's
 * limits run under endsWithin with kGuard. Invalid dates, and dates with no local time, are
 * expected to give no components, false or an empty string.
 */
#include "category/NSDateExtension.h"
#include "common/SvUDIDTools.h"
#include "support/BeijingTime.h"
#include "support/Bounded.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <limits>

// Every date reads in the device zone Asia/Shanghai (UTC+8, no daylight saving) and the Chinese locale.
// "Now" is Tuesday 15 December 2026, 10:00:00 in that zone unless a row says otherwise.

using Components = NSDateExtension::DateComponents;
Q_DECLARE_METATYPE(Components)

using namespace TestSupport;

namespace {

const QDateTime kNow = beijing(2026, 12, 15, 10, 0);
constexpr qint64 kLongMax = std::numeric_limits<qint64>::max();
constexpr qint64 kLongMin = std::numeric_limits<qint64>::min();
// Far more than the microseconds the computations below take: only there so that a computation that
// never ends fails instead of stalling the suite.
constexpr std::chrono::seconds kGuard(20);

// Builds a UTC date straight from a raw count, used for the int64 extremes whose instant may have
// no local time in the device zone.
QDateTime utcMsecs(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc());
}

} // namespace

class tst_NSDateExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every expectation below assumes the zone and locale stated above, so this check runs before
    // any row.
    void initTestCase() { expectBeijingDevice(); }

    void deltaFrom_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("other");
        QTest::addColumn<Components>("delta");
        // Components rows list years, months, days, hours, minutes and seconds in that order; the
        // same moment gives zero in every part.
        QTest::newRow("same moment") << kNow << kNow << Components{};
        QTest::newRow("a day, two hours and a half later")
            << beijing(2026, 12, 16, 12, 30) << kNow << Components{0, 0, 1, 2, 30, 0};
        // Parts are not borrowed across units: the result is minus one day, two hours and thirty
        // minutes, not minus two days plus 21:30.
        QTest::newRow("earlier: all parts negative")
            << beijing(2026, 12, 14, 8, 0) << beijing(2026, 12, 15, 10, 30)
            << Components{0, 0, -1, -2, -30, 0};
        // From 2025-12-15 10:00, eleven months reach 2026-11-15 10:00, 29 days reach 12-14 10:00,
        // and 23:59 more reach 12-15 09:59.
        QTest::newRow("a minute short of a year")
            << beijing(2026, 12, 15, 9, 59) << beijing(2025, 12, 15, 10, 0)
            << Components{0, 11, 29, 23, 59, 0};
        // Two years from 2024-02-29 12:00 clamp to 2026-02-28 12:00, one day reaches 03-01 12:00,
        // and 1:02:03 more reach 13:02:03.
        QTest::newRow("from 29 February")
            << beijing(2026, 3, 1, 13, 2, 3) << beijing(2024, 2, 29, 12, 0) << Components{2, 0, 1, 1, 2, 3};
        QTest::newRow("29 February to four years later")
            << beijing(2024, 2, 29) << beijing(2020, 2, 29) << Components{4, 0, 0, 0, 0, 0};
        // Three years reach 28 February 2023 (no 29th); twelve months from there reach 28 February 2024.
        QTest::newRow("29 February to the day before four years later")
            << beijing(2024, 2, 28, 12, 0) << beijing(2020, 2, 29) << Components{3, 12, 0, 12, 0, 0};
        // Two months from 31 January land on 31 March itself, so no day is left over even though
        // February is shorter.
        QTest::newRow("31 January to 31 March")
            << beijing(2026, 3, 31) << beijing(2026, 1, 31) << Components{0, 2, 0, 0, 0, 0};
        // 02:00 UTC is 10:00 in the device zone, so the difference is taken between instants, not
        // between wall-clock readings.
        QTest::newRow("across zones: the same instant")
            << QDateTime(QDate(2026, 12, 15), QTime(2, 0), QTimeZone::utc()) << kNow << Components{};
    }
    void deltaFrom()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, other);
        QFETCH(Components, delta);
        // Each row here expects a difference, so an empty result makes value() throw and the row
        // fails.
        const Components actual = NSDateExtension::deltaFrom(date, other).value();
        QVERIFY2(actual == delta, qPrintable(QStringLiteral("%1 %2 %3 %4 %5 %6")
                                                 .arg(actual.year)
                                                 .arg(actual.month)
                                                 .arg(actual.day)
                                                 .arg(actual.hour)
                                                 .arg(actual.minute)
                                                 .arg(actual.second)));
    }

    // Far dates are counted by the calendar, not step by step; dates without a local time have no
    // difference.
    void deltaFromFarAndOutOfRange_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("other");
        QTest::addColumn<std::optional<Components>>("delta");
        QTest::newRow("ten million years later")
            << beijing(10002026, 12, 15, 10, 0) << kNow << std::optional(Components{10000000, 0, 0, 0, 0, 0});
        QTest::newRow("ten million years earlier") << kNow << beijing(10002026, 12, 15, 10, 0)
                                                   << std::optional(Components{-10000000, 0, 0, 0, 0, 0});
        // A million years reach 1002026-12-15 10:00, two months 1002027-02-15, one day the 16th,
        // and 1:01:02 more reach 11:01:02.
        QTest::newRow("a million years and a bit")
            << beijing(1002027, 2, 16, 11, 1, 2) << kNow << std::optional(Components{1000000, 2, 1, 1, 1, 2});
        // -292275056-05-16 16:47:04.192 UTC, 00:52:47.192 on the 17th in the zone's local mean time
        // (+8:05:43); there is no year 0.
        QTest::newRow("INT64_MIN ms")
            << utcMsecs(kLongMin) << kNow << std::optional(Components{-292277081, -6, -29, -9, -7, -12});
        // Dates at the int64 millisecond maximum have no local time, so there is no difference
        // with them on either side.
        QTest::newRow("Long.MAX_VALUE ms: no local time")
            << NSDateExtension::dateFromLongLong(kLongMax) << kNow << std::optional<Components>();
        QTest::newRow("INT64_MAX ms as other: no local time")
            << kNow << utcMsecs(kLongMax) << std::optional<Components>();
        // An invalid date on either side also gives no difference.
        QTest::newRow("no date") << QDateTime() << kNow << std::optional<Components>();
        QTest::newRow("no other date") << kNow << QDateTime() << std::optional<Components>();
    }
    void deltaFromFarAndOutOfRange()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, other);
        QFETCH(std::optional<Components>, delta);
        // actual is empty when the call did not end within kGuard; otherwise it holds deltaFrom's
        // own optional, hence the double dereference below.
        const auto actual = endsWithin(kGuard, [=] { return NSDateExtension::deltaFrom(date, other); });
        QVERIFY2(actual, "did not end");
        QCOMPARE(actual->has_value(), delta.has_value());
        if (delta)
            QVERIFY2(**actual == *delta, qPrintable(QStringLiteral("%1 %2 %3 %4 %5 %6")
                                                        .arg((*actual)->year)
                                                        .arg((*actual)->month)
                                                        .arg((*actual)->day)
                                                        .arg((*actual)->hour)
                                                        .arg((*actual)->minute)
                                                        .arg((*actual)->second)));
    }

    void dayChecks_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("thisYear");
        QTest::addColumn<bool>("today");
        QTest::addColumn<bool>("yesterday");
        QTest::newRow("now") << kNow << kNow << true << true << false;
        QTest::newRow("today's midnight") << beijing(2026, 12, 15) << kNow << true << true << false;
        QTest::newRow("today, later") << beijing(2026, 12, 15, 23, 59, 59) << kNow << true << true << false;
        QTest::newRow("yesterday's last second")
            << beijing(2026, 12, 14, 23, 59, 59) << kNow << true << false << true;
        QTest::newRow("yesterday's midnight") << beijing(2026, 12, 14) << kNow << true << false << true;
        QTest::newRow("the day before") << beijing(2026, 12, 13, 23, 59) << kNow << true << false << false;
        QTest::newRow("tomorrow") << beijing(2026, 12, 16, 1, 0) << kNow << true << false << false;
        QTest::newRow("new year's day") << beijing(2026, 1, 1) << kNow << true << false << false;
        QTest::newRow("last year's last minute")
            << beijing(2025, 12, 31, 23, 59) << kNow << false << false << false;
        // 16:30 UTC on the 14th is 00:30 on the 15th in the device zone, so the day is judged in
        // that zone.
        QTest::newRow("today only in the device zone")
            << QDateTime(QDate(2026, 12, 14), QTime(16, 30), QTimeZone::utc()) << kNow << true << true
            << false;
        // Yesterday holds across the year boundary while this-year is false; the checks are
        // independent of each other.
        QTest::newRow("yesterday across the new year")
            << beijing(2026, 12, 31, 23, 0) << beijing(2027, 1, 1, 0, 10) << false << false << true;
        // 2026 is not a leap year, so 28 February is the day before 1 March.
        QTest::newRow("yesterday across a month")
            << beijing(2026, 2, 28, 8, 0) << beijing(2026, 3, 1, 8, 0) << true << false << true;
        QTest::newRow("no date, no now") << QDateTime() << QDateTime() << false << false << false;
        // Both are the same instant, yet with no local day every check is false.
        QTest::newRow("both at INT64_MAX ms: no local day")
            << utcMsecs(kLongMax) << utcMsecs(kLongMax) << false << false << false;
    }
    void dayChecks()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, now);
        QFETCH(bool, thisYear);
        QFETCH(bool, today);
        QFETCH(bool, yesterday);
        QCOMPARE(NSDateExtension::isThisYear(date, now), thisYear);
        QCOMPARE(NSDateExtension::isToday(date, now), today);
        QCOMPARE(NSDateExtension::isYesterday(date, now), yesterday);
    }

    void dateDescription_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("now") << kNow << "刚刚";
        QTest::newRow("59 s before") << beijing(2026, 12, 15, 9, 59, 1) << "刚刚";
        // Seconds are cut, not rounded: 59.5 s counts as 59 and still reads as just now.
        QTest::newRow("59.5 s before, fraction cut") << beijing(2026, 12, 15, 9, 59, 0, 500) << "刚刚";
        QTest::newRow("60 s before") << beijing(2026, 12, 15, 9, 59) << "1 分钟前";
        QTest::newRow("3599 s before") << beijing(2026, 12, 15, 9, 0, 1) << "59 分钟前";
        QTest::newRow("3600 s before") << beijing(2026, 12, 15, 9, 0) << "1 小时前";
        // Midnight is 36000 s before now, cut to 10 hours.
        QTest::newRow("midnight today") << beijing(2026, 12, 15) << "10 小时前";
        QTest::newRow("59 s after") << beijing(2026, 12, 15, 10, 0, 59) << "刚刚";
        // Later times today are described by their distance as well: 30 minutes after reads as 30
        // minutes.
        QTest::newRow("30 min after") << beijing(2026, 12, 15, 10, 30) << "30 分钟前";
        // 23:59:59 is 13 h 59 min 59 s ahead, cut to 13 hours.
        QTest::newRow("last second today") << beijing(2026, 12, 15, 23, 59, 59) << "13 小时前";
        QTest::newRow("yesterday") << beijing(2026, 12, 14, 23, 59) << "昨天 23:59";
        QTest::newRow("yesterday morning") << beijing(2026, 12, 14, 7, 5) << "昨天 07:05";
        QTest::newRow("earlier this month") << beijing(2026, 12, 13, 8, 5) << "12-13 08:05";
        QTest::newRow("new year's day") << beijing(2026, 1, 1) << "01-01 00:00";
        // The month-day form depends on the date being less than a year away, not on the calendar
        // year: 2025-12-20 still gets it, while exactly a year back gets the full date.
        QTest::newRow("last year, less than a year ago") << beijing(2025, 12, 20, 10, 0) << "12-20 10:00";
        QTest::newRow("a whole year ago") << beijing(2025, 12, 15, 10, 0) << "2025-12-15 10:00";
        QTest::newRow("years ago") << beijing(2020, 3, 1, 16, 45) << "2020-03-01 16:45";
        QTest::newRow("tomorrow") << beijing(2026, 12, 16, 10, 0) << "12-16 10:00";
        QTest::newRow("over a year ahead") << beijing(2028, 1, 1, 9, 0) << "2028-01-01 09:00";
    }
    void dateDescription()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        QCOMPARE(NSDateExtension::dateDescription(date, kNow), text);
    }

    void dateDescriptionOfExtremeDates_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("a million years ahead") << beijing(1002026, 12, 15, 10, 0) << "1002026-12-15 10:00";
        // Only the ten-million-year date gives an empty text, while the million-year date is still
        // written out.
        QTest::newRow("ten million years ahead: past the calendar") << beijing(10002026, 12, 15, 10, 0) << "";
        QTest::newRow("Long.MAX_VALUE ms") << NSDateExtension::dateFromLongLong(kLongMax) << "";
        QTest::newRow("INT64_MAX ms") << utcMsecs(kLongMax) << "";
        QTest::newRow("INT64_MIN ms") << utcMsecs(kLongMin) << "";
        QTest::newRow("no date") << QDateTime() << "";
    }
    void dateDescriptionOfExtremeDates()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        const auto described =
            endsWithin(kGuard, [=] { return NSDateExtension::dateDescription(date, kNow); });
        QVERIFY2(described, "did not end");
        QCOMPARE(*described, text);
    }

    void dateDescriptionIgnoresTheDeviceLocale()
    {
        // Egyptian Arabic writes its own digits; the description is written in English digits.
        QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
        // Formatting the year through the device locale must give something other than "2020",
        // showing the Arabic locale is in effect while the description is made.
        const QString deviceYear =
            SvUDIDTools::coverToDateWithDate(beijing(2020, 3, 1), QStringLiteral("yyyy"));
        const QString text = NSDateExtension::dateDescription(beijing(2020, 3, 1, 16, 45), kNow);
        // The locale is restored before any check, since a failing check returns early and would
        // leave the Arabic locale for later tests.
        QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
        QVERIFY2(deviceYear != QStringLiteral("2020"), "the device locale's own digits");
        QCOMPARE(text, QStringLiteral("2020-03-01 16:45"));
    }

    void dateFromLongLong_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QDateTime>("date");
        const QTimeZone utc = QTimeZone::utc();
        QTest::newRow("epoch") << qint64(0) << QDateTime(QDate(1970, 1, 1), QTime(0, 0), utc);
        QTest::newRow("whole seconds")
            << qint64(1797211800000) << QDateTime(QDate(2026, 12, 14), QTime(1, 30), utc);
        QTest::newRow("milliseconds cut")
            << qint64(1797211800999) << QDateTime(QDate(2026, 12, 14), QTime(1, 30), utc);
        // -1500 ms is cut toward zero to -1 s, giving 23:59:59 rather than 23:59:58.
        QTest::newRow("before 1970, toward zero")
            << qint64(-1500) << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), utc);
    }
    void dateFromLongLong()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QDateTime, date);
        const QDateTime actual = NSDateExtension::dateFromLongLong(milliseconds);
        QCOMPARE(actual, date);
        QCOMPARE(actual.time().msec(), 0);
    }

    void getPriousorLaterDateFromDate_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("month");
        QTest::newRow("same month") << kNow << 0 << "2026-12";
        QTest::newRow("next month, next year") << kNow << 1 << "2027-01";
        QTest::newRow("a year back") << kNow << -12 << "2025-12";
        QTest::newRow("25 months back") << kNow << -25 << "2024-11";
        // One month from 31 January stays in February rather than spilling into March.
        QTest::newRow("31 January plus one") << beijing(2026, 1, 31) << 1 << "2026-02";
        // 17:00 UTC on 30 November is 01:00 on 1 December in the device zone, so the month is read
        // in that zone.
        QTest::newRow("month of the device zone")
            << QDateTime(QDate(2026, 11, 30), QTime(17, 0), QTimeZone::utc()) << 0 << "2026-12";
        // 12,000,000 months are a million years, giving year 1002026 with the month unchanged.
        QTest::newRow("a million years on") << kNow << 12000000 << "1002026-12";
        // Steps of INT_MAX or INT_MIN months leave the calendar and give an empty text.
        QTest::newRow("INT_MAX months: past the calendar") << kNow << std::numeric_limits<int>::max() << "";
        QTest::newRow("INT_MIN months: past the calendar") << kNow << std::numeric_limits<int>::min() << "";
        QTest::newRow("INT64_MAX ms") << utcMsecs(kLongMax) << 0 << "";
        QTest::newRow("INT64_MIN ms") << utcMsecs(kLongMin) << 1 << "";
        QTest::newRow("no date") << QDateTime() << 1 << "";
    }
    void getPriousorLaterDateFromDate()
    {
        QFETCH(QDateTime, date);
        QFETCH(int, months);
        QFETCH(QString, month);
        QCOMPARE(NSDateExtension::getPriousorLaterDateFromDate(date, months), month);
    }
};

PADSIGN_BEIJING_TEST_MAIN(tst_NSDateExtension)
#include "tst_NSDateExtension.moc"
