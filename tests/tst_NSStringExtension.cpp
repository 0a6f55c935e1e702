/*
 * Data-driven tests of the NSStringExtension helpers: URL escaping, byte-count text, the Chinese,
 * URL and mobile-number checks, text measuring, the time label, weekday names and pinyin. Every
 * time row builds its instants with beijing() and passes a fixed "now" to timeWithDate, so no
 * result depends on the wall clock. initTestCase checks the device zone and the reference day
 * before any row runs. Each row of a _data slot feeds the slot of the same name through QFETCH.
 */
#include "category/NSStringExtension.h"
#include "support/BeijingTime.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <limits>

// Every time reads in the device zone Asia/Shanghai (UTC+8, no daylight saving) and the Chinese locale.
// "Now" is Tuesday 15 December 2026, 10:00:00 in that zone.

using namespace TestSupport;

namespace {

// The instant most time rows measure against. It is passed explicitly to timeWithDate, so the real
// current time never enters a result.
const QDateTime kNow = beijing(2026, 12, 15, 10, 0);

} // namespace

class tst_NSStringExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Runs before any row; every expected clock time below assumes the device zone described
        // at the top.
        expectBeijingDevice();
        // The weekday rows count back from this day, so a wrong date would shift every expected
        // name.
        QCOMPARE(kNow.date().dayOfWeek(), 2); // a Tuesday
    }

    // URL delimiters and the unreserved marks are kept. Space, the percent sign, non-ASCII text
    // (as its UTF-8 bytes) and characters a URL cannot hold each become %XX.
    void utf8String_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("URL delimiters stay") << "http://host:80/a/b?x=1&y=a+b;c,d$#frag"
                                             << "http://host:80/a/b?x=1&y=a+b;c,d$#frag";
        QTest::newRow("marks stay") << "a-b_c.d~e!f*g'h(i)"
                                    << "a-b_c.d~e!f*g'h(i)";
        QTest::newRow("space") << "a b"
                               << "a%20b";
        // Two characters of three UTF-8 bytes each give six %XX groups.
        QTest::newRow("Chinese as UTF-8") << "签名"
                                          << "%E7%AD%BE%E5%90%8D";
        // The percent sign is escaped too, so escaping already escaped text changes it again.
        QTest::newRow("percent escaped too") << "100%"
                                             << "100%25";
        QTest::newRow("characters no URL holds") << "<\"{|}\\^`[]>"
                                                 << "%3C%22%7B%7C%7D%5C%5E%60%5B%5D%3E";
        QTest::newRow("empty") << ""
                               << "";
    }
    void utf8String()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(NSStringExtension::utf8String(text), escaped);
    }

    // A unit steps up only when the count is strictly above 1024 of the current one. So 1024 stays
    // "1024.00 bytes" while 1025 becomes 1025/1024, shown as "1.00 KB". TB is the last unit, and
    // larger counts keep growing in TB. Every result has two decimals.
    void transformedValue_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        constexpr qint64 kKB = 1024;
        QTest::newRow("0") << qint64(0) << "0.00 bytes";
        QTest::newRow("1024 stays in bytes") << kKB << "1024.00 bytes";
        QTest::newRow("1025") << kKB + 1 << "1.00 KB";
        QTest::newRow("1024^2 stays in KB") << kKB * kKB << "1024.00 KB";
        QTest::newRow("1024^3 + 1") << kKB * kKB * kKB + 1 << "1.00 GB";
        // 1536 KB is 1572864 bytes: above 1024 KB, so it is divided once more by 1024, giving 1.50
        // MB.
        QTest::newRow("1536 KB") << 1536 * kKB << "1.50 MB";
        QTest::newRow("1024^5 stays in TB") << kKB * kKB * kKB * kKB * kKB << "1024.00 TB";
        QTest::newRow("1024^5 x 2 stays in TB") << 2 * kKB * kKB * kKB * kKB * kKB << "2048.00 TB";
        // 2^63 - 1 bytes is 2^23 TB, less a fraction that the two decimals do not show.
        QTest::newRow("largest count") << std::numeric_limits<qint64>::max() << "8388608.00 TB";
        // A negative count never passes the above-1024 test, so it stays in bytes.
        QTest::newRow("negative stays in bytes") << qint64(-5000) << "-5000.00 bytes";
    }
    void transformedValue()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(NSStringExtension::transformedValue(bytes), text);
    }

    // The check column names the function to run. checks() dispatches on that text, so the names
    // here must match the ones it tests for.
    void checks_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("holds");
        QTest::newRow("Chinese") << "isChinese"
                                 << "中国" << true;
        // U+4E00 and U+9FA5 are the accepted ends. Any character outside that range, a space or
        // CJK punctuation included, makes the whole string fail.
        QTest::newRow("Chinese, range start and end") << "isChinese"
                                                      << "一龥" << true;
        QTest::newRow("Chinese, past U+9FA5") << "isChinese"
                                              << "龦" << false;
        QTest::newRow("Chinese with a space") << "isChinese"
                                              << "中 国" << false;
        QTest::newRow("Chinese with a letter") << "isChinese"
                                               << "中a" << false;
        QTest::newRow("Chinese punctuation") << "isChinese"
                                             << "中国。" << false;
        // Empty text fails: at least one character in range is needed.
        QTest::newRow("Chinese, empty") << "isChinese"
                                        << "" << false;

        QTest::newRow("URL") << "isURL"
                             << "http://www.baidu.com" << true;
        QTest::newRow("URL with port, path, query") << "isURL"
                                                    << "https://10.0.0.5:8080/a?b=c" << true;
        QTest::newRow("URL with Chinese and a space") << "isURL"
                                                      << "http://host/签 名" << true;
        QTest::newRow("URL without scheme") << "isURL"
                                            << "www.baidu.com/index" << false;
        QTest::newRow("URL without host") << "isURL"
                                          << "mailto:someone@example.com" << false;
        QTest::newRow("scheme only") << "isURL"
                                     << "http://" << false;
        QTest::newRow("URL, empty") << "isURL"
                                    << "" << false;

        // Exactly eleven digits with an accepted three-digit prefix. The 154, 171 and 145 rows
        // show that not every prefix in a block is taken. Spaces, a +86 prefix, ten digits or
        // twelve digits all fail.
        QTest::newRow("mobile 138") << "isMobileNum"
                                    << "13812345678" << true;
        QTest::newRow("mobile 134") << "isMobileNum"
                                    << "13412345678" << true;
        QTest::newRow("mobile 150") << "isMobileNum"
                                    << "15012345678" << true;
        QTest::newRow("mobile 170") << "isMobileNum"
                                    << "17012345678" << true;
        QTest::newRow("mobile 177") << "isMobileNum"
                                    << "17712345678" << true;
        QTest::newRow("mobile 189") << "isMobileNum"
                                    << "18912345678" << true;
        QTest::newRow("mobile 154 not a range") << "isMobileNum"
                                                << "15412345678" << false;
        QTest::newRow("mobile 171 not a range") << "isMobileNum"
                                                << "17112345678" << false;
        QTest::newRow("mobile 145 not a range") << "isMobileNum"
                                                << "14512345678" << false;
        QTest::newRow("mobile with spaces") << "isMobileNum"
                                            << "138 1234 5678" << false;
        QTest::newRow("mobile with +86") << "isMobileNum"
                                         << "+8613812345678" << false;
        QTest::newRow("mobile 10 digits") << "isMobileNum"
                                          << "1381234567" << false;
        QTest::newRow("mobile 12 digits") << "isMobileNum"
                                          << "138123456789" << false;
        QTest::newRow("mobile, empty") << "isMobileNum"
                                       << "" << false;
    }
    void checks()
    {
        QFETCH(QString, check);
        QFETCH(QString, text);
        QFETCH(bool, holds);
        // Any name other than the first two is run as isMobileNum.
        if (check == "isChinese")
            QCOMPARE(NSStringExtension::isChinese(text), holds);
        else if (check == "isURL")
            QCOMPARE(NSStringExtension::isURL(text), holds);
        else
            QCOMPARE(NSStringExtension::isMobileNum(text), holds);
    }

    // Leaving out the width must measure the same as passing the largest finite float, so the text
    // stays on one line. Passing 300 px must wrap it within that width.
    void sizeWithoutWidthIsTheLargestWidth()
    {
        QFont font;
        font.setPixelSize(15);
        // Thirty copies of a ten-character sentence at 15 px give roughly 4500 px on one line.
        const QString text = QStringLiteral("请在签名区域内签名。").repeated(30);
        const QSizeF unlimited = NSStringExtension::sizeWithFont(text, font);
        // 3.4028234663852886e38 is the largest finite float, so this width sets no usable limit.
        QCOMPARE(unlimited, NSStringExtension::sizeWithFont(text, font, 3.4028234663852886e38));
        // One line: the text is far wider than any screen.
        QVERIFY(unlimited.width() > 2000);
        const QSizeF wrapped = NSStringExtension::sizeWithFont(text, font, 300);
        QVERIFY(wrapped.width() <= 300);
        // About 4500 px of text in 300 px columns needs many lines; "more than five" keeps the
        // check loose across fonts.
        QVERIFY(wrapped.height() > unlimited.height() * 5);
    }

    // Rows pin each branch of the label: the time only for today or later, the yesterday prefix, a
    // weekday name, or the full date. Other rows cover UTC input, an invalid date, and instants at
    // the ends of the 64-bit millisecond range.
    void timeWithDate_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        // Any date at or after the start of today reads as a plain time, even one days ahead.
        QTest::newRow("later today") << beijing(2026, 12, 15, 18, 5) << kNow << "18:05";
        QTest::newRow("a future day reads as today") << beijing(2026, 12, 17, 9, 5) << kNow << "09:05";
        QTest::newRow("today") << beijing(2026, 12, 15, 8, 30) << kNow << "08:30";
        QTest::newRow("today at midnight") << beijing(2026, 12, 15, 0, 0) << kNow << "00:00";
        // Millisecond parts on both sides must not push the first instant of today into yesterday.
        QTest::newRow("first second of today, now in mid-second")
            << beijing(2026, 12, 15, 0, 0, 0, 300) << beijing(2026, 12, 15, 10, 0, 0, 700) << "00:00";
        // 00:30 UTC is 08:30 at UTC+8, so the label converts to the device zone before formatting.
        QTest::newRow("given in UTC, read in the device zone")
            << QDateTime(QDate(2026, 12, 15), QTime(0, 30), QTimeZone::utc()) << kNow << "08:30";
        QTest::newRow("yesterday evening") << beijing(2026, 12, 14, 23, 59) << kNow << "昨天 23:59";
        QTest::newRow("yesterday at midnight") << beijing(2026, 12, 14, 0, 0) << kNow << "昨天 00:00";
        QTest::newRow("Sunday seen on Tuesday") << beijing(2026, 12, 13, 15, 20) << kNow << "星期日 15:20";
        QTest::newRow("Saturday seen on Tuesday")
            << beijing(2026, 12, 12, 11, 0) << kNow << "2026-12-12 11:00";
        // Exactly seven days back, to the second, still gets a weekday name; one day further gets
        // the full date.
        QTest::newRow("seven days to the second") << beijing(2026, 12, 8, 10, 0) << kNow << "星期二 10:00";
        QTest::newRow("eight days ago") << beijing(2026, 12, 7, 9, 0) << kNow << "2026-12-07 09:00";
        QTest::newRow("last year") << beijing(2025, 3, 1, 7, 45) << kNow << "2025-03-01 07:45";
        // Seen on a Saturday, each earlier day of the week is named.
        const QDateTime saturday = beijing(2026, 12, 19, 12, 0);
        QTest::newRow("Thursday seen on Saturday")
            << beijing(2026, 12, 17, 6, 7) << saturday << "星期四 06:07";
        QTest::newRow("Tuesday seen on Saturday")
            << beijing(2026, 12, 15, 9, 0) << saturday << "星期二 09:00";
        QTest::newRow("Sunday seen on Saturday")
            << beijing(2026, 12, 13, 21, 0) << saturday << "星期日 21:00";
        // An invalid date gives an empty label.
        QTest::newRow("no date") << QDateTime() << kNow << "";
        // Beyond the zone's and the calendar's range: no made-up time, and no overflow of the distance.
        const qint64 longMax = std::numeric_limits<qint64>::max();
        const qint64 longMin = std::numeric_limits<qint64>::min();
        QTest::newRow("INT64_MAX ms")
            << QDateTime::fromMSecsSinceEpoch(longMax, QTimeZone::utc()) << kNow << "";
        QTest::newRow("INT64_MIN ms")
            << QDateTime::fromMSecsSinceEpoch(longMin, QTimeZone::utc()) << kNow << "";
        // With "now" at the smallest instant, every date lies ahead of it, so kNow reads as its
        // plain time. The distance between the two must not overflow 64 bits.
        QTest::newRow("now at INT64_MIN ms: the date is to come")
            << kNow << QDateTime::fromMSecsSinceEpoch(longMin, QTimeZone::utc()) << "10:00";
        QTest::newRow("a million years ahead reads as today")
            << beijing(1002026, 12, 15, 18, 5) << kNow << "18:05";
        // A year this far back is outside what the label can format, so an empty label is
        // expected.
        QTest::newRow("eight million years ago: past the calendar") << beijing(-7997975, 3, 1) << kNow << "";
    }
    void timeWithDate()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QCOMPARE(NSStringExtension::timeWithDate(date, now), text);
    }

    // Numbering starts with 1 for Sunday, unlike Qt's dayOfWeek where 1 is Monday. Any value
    // outside 1 to 7 gives an empty name.
    void stringedWeekday_data()
    {
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QString>("name");
        QTest::newRow("1 Sunday") << 1 << "星期日";
        QTest::newRow("2 Monday") << 2 << "星期一";
        QTest::newRow("3 Tuesday") << 3 << "星期二";
        QTest::newRow("4 Wednesday") << 4 << "星期三";
        QTest::newRow("5 Thursday") << 5 << "星期四";
        QTest::newRow("6 Friday") << 6 << "星期五";
        QTest::newRow("7 Saturday") << 7 << "星期六";
        QTest::newRow("0 out of range") << 0 << "";
        QTest::newRow("8 out of range") << 8 << "";
        QTest::newRow("negative") << -3 << "";
    }
    void stringedWeekday()
    {
        QFETCH(int, weekday);
        QFETCH(QString, name);
        QCOMPARE(NSStringExtension::stringedWeekday(weekday), name);
    }

    // Spaces are dropped wherever they stand and the tone-less syllables are joined, with ü
    // written as plain u ("luse"). The initials take the first letter of each Chinese syllable, so
    // a Latin run such as "abc" counts as one unit and gives "a".
    void pinyin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "中国 绿色"
                                   << "zhongguoluse"
                                   << "zgls";
        QTest::newRow("no space") << "中国绿色"
                                  << "zhongguoluse"
                                  << "zgls";
        QTest::newRow("doubled spaces") << "中国  绿色"
                                        << "zhongguoluse"
                                        << "zgls";
        QTest::newRow("leading and trailing spaces") << " 签名 "
                                                     << "qianming"
                                                     << "qm";
        QTest::newRow("Latin stays") << "abc"
                                     << "abc"
                                     << "a";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("spaces only") << "   "
                                     << ""
                                     << "";
    }
    void pinyin()
    {
        QFETCH(QString, text);
        QFETCH(QString, pinyin);
        QFETCH(QString, initials);
        // Both conversions get the same input, so the initials are checked against the same
        // syllable split as the full pinyin.
        QCOMPARE(NSStringExtension::pinyin(text), pinyin);
        QCOMPARE(NSStringExtension::pinyinInitial(text), initials);
    }
};

PADSIGN_BEIJING_TEST_MAIN(tst_NSStringExtension)
#include "tst_NSStringExtension.moc"
