/*
 * Checks the date and time helpers of SvUDIDTools against fixed instants, pinned to the
 * Asia/Shanghai zone and a default locale that each test may change. main sets TZ before the
 * application starts, and initTestCase fails at once if the zone is not in effect. LocaleScope
 * switches the locale for a single row and puts zh_CN back when the row ends. Most helpers take an
 * injected "now" or date, so the expected values are exact; the few no-argument calls are compared
 * with the real clock. Several helpers return 0, empty text or an empty optional on bad input, and
 * rows cover those cases next to the valid ones.
 */
#include "common/SvUDIDTools.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <limits>

// Every case runs in the device zone Asia/Shanghai (UTC+8, no daylight saving) and, unless a row says
// otherwise, the Chinese locale. Expected instants were worked out by hand from the patterns and
// checked with `date -u -d <ISO time> +%s`.

namespace {

// Input must carry a Z suffix so the result is a UTC instant; otherwise Qt reads it as local time.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The largest and smallest millisecond instants Qt can hold, used by rows where the helpers must
// give empty text rather than a made-up month or date.
const QDateTime kLongMax =
    QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max(), QTimeZone::utc());
const QDateTime kLongMin =
    QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min(), QTimeZone::utc());

// Sets the device locale for one test and puts the Chinese one back afterwards.
class LocaleScope final
{
public:
    // Sets the process-wide default locale, which the helpers read when they format day names.
    explicit LocaleScope(const QString &name) { QLocale::setDefault(QLocale(name)); }
    // Always restores zh_CN, so a failing row cannot leave another locale for later rows.
    ~LocaleScope() { QLocale::setDefault(QLocale(QStringLiteral("zh_CN"))); }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;
};

} // namespace

// Every expected instant below assumes UTC+8.
class tst_SvUDIDToolsDates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Fails the whole run early if TZ was not applied, since every expected number depends on
        // it.
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Asia/Shanghai"));
        QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    }

    // The text is read in the device zone and returned as milliseconds; any text that does not
    // match the full pattern gives 0.
    void TimeToLont_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("millis");
        // 09:30 in Shanghai is 01:30 UTC, which is 1797211800 s, so 1797211800000 ms.
        QTest::newRow("local time") << "2026-12-14 09:30:00" << qint64(1797211800000);
        // Monday 29 December 2025 lies in week 1 of 2026 under every week rule: the calendar year counts.
        QTest::newRow("end of December") << "2025-12-29 08:30:00" << qint64(1766968200000);
        // Out-of-range fields are rejected rather than rolled over into the next month or day.
        QTest::newRow("month 13, day 45") << "2026-13-45 10:00:00" << qint64(0);
        QTest::newRow("30 February") << "2026-02-30 10:00:00" << qint64(0);
        QTest::newRow("hour 24") << "2026-12-14 24:00:00" << qint64(0);
        // Trailing text, a missing time part and empty input all count as failures and give 0.
        QTest::newRow("text after the date") << "2026-12-14 09:30:00 extra" << qint64(0);
        QTest::newRow("date only") << "2026-12-14" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
    }
    void TimeToLont()
    {
        QFETCH(QString, text);
        QFETCH(qint64, millis);
        QCOMPARE(SvUDIDTools::TimeToLont(text), millis);
    }

    // The result is the UTC calendar date of now joined with the given time, both read as UTC, in
    // seconds.
    void LongEndTime_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("time");
        QTest::addColumn<double>("seconds");
        // Week-based years would say 2026 here; the end time is on 29 December 2025.
        for (const char *locale : {"zh_CN", "en_US", "de_DE"}) {
            QTest::addRow("late December, %s", locale)
                << locale << utc("2025-12-29T12:00:00Z") << "08:30:00" << 1766997000.0;
        }
        // At 20:00 UTC it is already 15 December in Shanghai, but the 14th is used: 2026-12-14
        // 23:59:59 UTC is 1797292799.
        QTest::newRow("GMT date, not the device's")
            << "zh_CN" << utc("2026-12-14T20:00:00Z") << "23:59:59" << 1797292799.0;
        // A bad hour, a missing seconds field or empty text all give 0.0.
        QTest::newRow("hour 25") << "zh_CN" << utc("2026-12-14T20:00:00Z") << "25:00:00" << 0.0;
        QTest::newRow("no seconds") << "zh_CN" << utc("2026-12-14T20:00:00Z") << "08:30" << 0.0;
        QTest::newRow("empty") << "zh_CN" << utc("2026-12-14T20:00:00Z") << "" << 0.0;
    }
    void LongEndTime()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, now);
        QFETCH(QString, time);
        QFETCH(double, seconds);
        const LocaleScope scope(locale);
        QCOMPARE(SvUDIDTools::LongEndTime(time, now), seconds);
    }

    // LongNow and NSdateInterger add the eight-hour offset to the UTC seconds, while
    // getNowTimeTimestamp gives the plain epoch seconds as text.
    void localSeconds()
    {
        const QDateTime now = utc("2026-12-14T01:30:00Z");
        // 1797211800 plus eight hours.
        QCOMPARE(SvUDIDTools::LongNow(now), 1797240600.0);
        QCOMPARE(SvUDIDTools::NSdateInterger(now), 1797240600.0);
        QCOMPARE(SvUDIDTools::getNowTimeTimestamp(now), QStringLiteral("1797211800"));
        // The real clock: within a second of the system's.
        const double expected = double(QDateTime::currentSecsSinceEpoch() + 8 * 3600);
        // Allows one second of drift because the helper reads the clock at a slightly different
        // moment.
        QVERIFY(qAbs(SvUDIDTools::LongNow() - expected) <= 1);
    }

    // A time counts as in time when it is at most 15 seconds before now; both the injected and the
    // real-clock forms are checked.
    void isTimeOutLocation_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<bool>("inTime");
        QTest::newRow("10 s ago") << 10 << true;
        // 15 s is still in time and 16 s is not, so the limit is inclusive.
        QTest::newRow("15 s ago") << 15 << true;
        QTest::newRow("16 s ago") << 16 << false;
        QTest::newRow("20 s ago") << 20 << false;
        // A time ahead of now is also in time.
        QTest::newRow("in the future") << -5 << true;
    }
    void isTimeOutLocation()
    {
        QFETCH(int, secondsAgo);
        QFETCH(bool, inTime);
        const QDateTime now = utc("2026-12-14T01:30:00Z");
        QCOMPARE(SvUDIDTools::isTimeOutLocation(SvUDIDTools::NSdateInterger(now) - secondsAgo, now), inTime);
        QCOMPARE(SvUDIDTools::isTimeOutLocation(SvUDIDTools::NSdateInterger() - secondsAgo), inTime);
    }

    // The date part is fixed Chinese text, while the day name follows the current locale; 01:30
    // UTC is shown as 09:30 in the device zone.
    void stringFromDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("chinese day name")
            << "zh_CN" << utc("2026-12-14T01:30:00Z") << "2026年12月14日 星期一 09:30";
        QTest::newRow("english day name")
            << "en_US" << utc("2026-12-14T01:30:00Z") << "2026年12月14日 Monday 09:30";
        // An invalid date gives empty text.
        QTest::newRow("no date") << "zh_CN" << QDateTime() << "";
    }
    void stringFromDate()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        const LocaleScope scope(locale);
        QCOMPARE(SvUDIDTools::stringFromDate(date), text);
    }

    // Parses the stringFromDate form and writes it back with the same clock time, so 09:30 stays
    // 09:30.
    void Stringformatime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::newRow("read and written in UTC")
            << "2026年12月14日 星期一 09:30" << std::optional<QString>(QStringLiteral("2026-12-14 09:30:00"));
        // Without a day name, or with month 13, or empty, the result is an empty optional.
        QTest::newRow("no day name") << "2026年12月14日 09:30" << std::optional<QString>();
        QTest::newRow("month 13") << "2026年13月14日 星期一 09:30" << std::optional<QString>();
        QTest::newRow("empty") << "" << std::optional<QString>();
    }
    void Stringformatime()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, result);
        QCOMPARE(SvUDIDTools::Stringformatime(text), result);
    }

    // Months are taken in the device zone and the previous month steps back across year ends and
    // short months.
    void months_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("thisMonth");
        QTest::addColumn<QString>("lastMonth");
        QTest::newRow("December") << utc("2026-12-14T01:30:00Z") << "2026-12"
                                  << "2026-11";
        QTest::newRow("January goes back a year") << utc("2027-01-15T04:00:00Z") << "2027-01"
                                                  << "2026-12";
        QTest::newRow("31 March to February") << utc("2026-03-31T04:00:00Z") << "2026-03"
                                              << "2026-02";
        // 20:00 UTC on 31 December is 04:00 on 1 January in Shanghai, so this month is 2027-01.
        QTest::newRow("already January in the device zone") << utc("2026-12-31T20:00:00Z") << "2027-01"
                                                            << "2026-12";
        // No month is made up for a date the calendar cannot hold.
        QTest::newRow("no date") << QDateTime() << ""
                                 << "";
        // Extreme instants produce no month at all.
        QTest::newRow("INT64_MAX ms") << kLongMax << ""
                                      << "";
        QTest::newRow("INT64_MIN ms") << kLongMin << ""
                                      << "";
    }
    void months()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, thisMonth);
        QFETCH(QString, lastMonth);
        QCOMPARE(SvUDIDTools::stringNowMonth(now), thisMonth);
        QCOMPARE(SvUDIDTools::LastMonth(now), lastMonth);
    }

    // Text is parsed in the device zone with the caller's pattern; only the instant is compared,
    // not the zone stored in the result.
    void coverToDateWith_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<std::optional<QDateTime>>("date");
        QTest::newRow("minutes") << "2026-12-14 09:30"
                                 << "yyyy-MM-dd HH:mm"
                                 << std::optional<QDateTime>(utc("2026-12-14T01:30:00Z"));
        // Midnight of 14 December in Shanghai is 16:00 UTC on the 13th.
        QTest::newRow("day first") << "14/12/2026"
                                   << "dd/MM/yyyy" << std::optional<QDateTime>(utc("2026-12-13T16:00:00Z"));
        // Separators must match the pattern exactly, and a day the month does not have fails.
        QTest::newRow("other separators") << "2026-12-14"
                                          << "yyyy/MM/dd" << std::optional<QDateTime>();
        QTest::newRow("31 April") << "2026-04-31"
                                  << "yyyy-MM-dd" << std::optional<QDateTime>();
    }
    void coverToDateWith()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(std::optional<QDateTime>, date);
        const std::optional<QDateTime> got = SvUDIDTools::coverToDateWith(text, format);
        QCOMPARE(got.has_value(), date.has_value());
        if (date)
            QCOMPARE(got->toMSecsSinceEpoch(), date->toMSecsSinceEpoch());
    }

    // Formats in the device zone with the caller's pattern used as it stands.
    void formatsAsGiven_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("device zone") << utc("2026-12-14T01:30:00Z") << "yyyy/MM/dd HH:mm"
                                     << "2026/12/14 09:30";
        // A caller's own pattern is used as it stands: "YYYY" is the week-based year.
        QTest::newRow("caller's week-based year") << utc("2025-12-29T04:00:00Z") << "YYYY"
                                                  << "2026";
        QTest::newRow("calendar year") << utc("2025-12-29T04:00:00Z") << "yyyy"
                                       << "2025";
        // Invalid and extreme dates give empty text.
        QTest::newRow("no date") << QDateTime() << "yyyy-MM-dd"
                                 << "";
        QTest::newRow("INT64_MAX ms") << kLongMax << "yyyy-MM-dd"
                                      << "";
        QTest::newRow("INT64_MIN ms") << kLongMin << "yyyy-MM-dd"
                                      << "";
    }
    void formatsAsGiven()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(SvUDIDTools::coverToDateWithDate(date, format), text);
    }

    // Reads text with the input pattern and writes it with the output pattern, or gives an empty
    // optional if parsing fails.
    void coverToTimeFormatString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::newRow("reformatted") << "2026-12-14 09:30:00"
                                     << std::optional<QString>(QStringLiteral("20261214"));
        QTest::newRow("does not parse") << "2026-12-14" << std::optional<QString>();
    }
    void coverToTimeFormatString()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, result);
        // Argument order is output pattern, then text, then input pattern.
        QCOMPARE(SvUDIDTools::coverToTimeFormatStringWithFormatingSting(
                     QStringLiteral("yyyyMMdd"), text, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 result);
    }

    // Returns 1 when the first date is earlier, -1 when it is later, and 0 when they are equal or
    // when either one fails to parse.
    void compareDate_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("earlier first gives 1") << "2026-12-13"
                                               << "2026-12-14" << 1;
        QTest::newRow("later first gives -1") << "2027-01-01"
                                              << "2026-12-14" << -1;
        QTest::newRow("equal") << "2026-12-14"
                               << "2026-12-14" << 0;
        QTest::newRow("first does not parse") << "2026-12-32"
                                              << "2026-12-14" << 0;
        QTest::newRow("second does not parse") << "2026-12-14"
                                               << "" << 0;
    }
    void compareDate()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(SvUDIDTools::compareDate(a, b, QStringLiteral("yyyy-MM-dd")), order);
    }

    // Validity text is an eight-digit start date, a dash, then either an eight-digit end date or
    // the exact no-end marker.
    void DataValidityTime_data()
    {
        QTest::addColumn<QString>("validity");
        QTest::addColumn<bool>("valid");
        // Today is 14 December 2026.
        QTest::newRow("start in the past, no end") << "20100101-长期" << true;
        QTest::newRow("start of 7 digits") << "2010010-长期" << false;
        QTest::newRow("start in a later year") << "20270101-长期" << false;
        QTest::newRow("no end, longer text") << "20100101-长期期" << false;
        // The end date must be today or later; yesterday or last month fails.
        QTest::newRow("ended yesterday") << "20161213-20261213" << false;
        QTest::newRow("ends today") << "20161214-20261214" << true;
        QTest::newRow("ends tomorrow") << "20161215-20261215" << true;
        QTest::newRow("ended last month") << "20161214-20261130" << false;
        QTest::newRow("ends next year") << "20070101-20270101" << true;
        // A span of exactly 20 years is allowed and 21 years is not.
        QTest::newRow("span of 20 years") << "20071214-20271214" << true;
        QTest::newRow("span of 21 years") << "20061214-20271214" << false;
        QTest::newRow("end does not parse") << "20100101-20261301" << false;
        QTest::newRow("no separator") << "20100101" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Today is passed in, so the rows do not depend on the real date.
    void DataValidityTime()
    {
        QFETCH(QString, validity);
        QFETCH(bool, valid);
        QCOMPARE(SvUDIDTools::DataValidityTime(validity, QDate(2026, 12, 14)), valid);
    }
};

int main(int argc, char *argv[])
{
    // Before anything reads the zone.
    qputenv("TZ", "Asia/Shanghai");
    // The zone is fixed through TZ before the application exists, so everything that reads it sees
    // Shanghai.
    QCoreApplication app(argc, argv);
    tst_SvUDIDToolsDates test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SvUDIDToolsDates.moc"
