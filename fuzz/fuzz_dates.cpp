// The date utilities of SvUDIDTools that read text (TimeToLont, LongEndTime, Stringformatime,
// DataValidityTime, coverToDateWith, compareDate): utility functions that no screen calls yet. The input
// is two lines of text; the first byte picks the pattern of the comparison from those the code uses
// (patterns come from the code, not from outside: one with a zone name, say, costs seconds a parse in
// ICU). Dates depending on the present use a fixed one, and the device's zone is UTC, so that an input
// always does the same.
//
// Texts written exactly in a pattern's digits are checked against Qt's own calendar, not ICU's: a real
// date and time gives that moment and orders as its text does; a month 13, a 30 February or an hour 24
// is no date.

#include "FuzzCheck.h"

#include "common/SvUDIDTools.h"

#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// Before anything reads the zone.
const bool zoneIsUtc = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
}();

// The moment a text written exactly in the pattern's digits stands for ("yyyy" from 1600 on: before
// October 1582 ICU's calendar counts Julian dates, Qt's Gregorian ones): none for any other text and for
// a pattern with a day name, an invalid date-time for a text whose numbers name no date or time.
// Missing parts are 1 January 1970, midnight.
std::optional<QDateTime> moment(const QString &text, const QString &pattern)
{
    if (text.size() != pattern.size())
        return std::nullopt;
    // Year, month, day, hour, minute, second, by the pattern letters in that order.
    static const QString kLetters = QStringLiteral("yMdHms");
    int parts[] = {1970, 1, 1, 0, 0, 0};
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar letter = pattern[i];
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == letter)
            ++run;
        const qsizetype field = kLetters.indexOf(letter);
        if (field < 0) {
            // A field of another kind (a day name) is not written in digits.
            if (letter.isLetter() && letter.unicode() < 0x80)
                return std::nullopt;
            if (text.mid(i, run) != pattern.mid(i, run))
                return std::nullopt;
            i += run;
            continue;
        }
        int number = 0;
        for (qsizetype k = i; k < i + run; ++k) {
            if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9'))
                return std::nullopt;
            number = number * 10 + (text[k].unicode() - '0');
        }
        if (field == 0 && number < 1600)
            return std::nullopt;
        parts[field] = number;
        i += run;
    }
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || !zoneIsUtc)
        return 0;
    static const QStringList patterns = {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyyMMdd"),
                                         QStringLiteral("yyyy年MM月dd日 EEEE HH:mm"), QStringLiteral("yyyy-MM"),
                                         QStringLiteral("HH:mm:ss")};
    const QString &pattern = patterns[data[0] % patterns.size()];
    const QStringList fields = fuzz::fieldsOf(fuzz::bytesOf(data + 1, size - 1), 2);
    const QString &first = fields[0];
    const QString &second = fields[1];
    const QDateTime now(QDate(2024, 2, 29), QTime(23, 59, 58), QTimeZone::utc());

    // Milliseconds of "yyyy-MM-dd HH:mm:ss", 0 for no date.
    const qint64 milliseconds = SvUDIDTools::TimeToLont(first);
    if (const std::optional<QDateTime> expected = moment(first, patterns[0]))
        FUZZ_CHECK(milliseconds == (expected->isValid() ? expected->toMSecsSinceEpoch() : 0));
    // Seconds of "HH:mm:ss" on the present day, 0 for no time.
    const double endTime = SvUDIDTools::LongEndTime(first, now);
    if (const std::optional<QDateTime> expected = moment(first, patterns[4])) {
        const QDateTime onThatDay(now.date(), expected->time(), QTimeZone::utc());
        FUZZ_CHECK(endTime == (expected->isValid() ? double(onThatDay.toSecsSinceEpoch()) : 0.0));
    }
    (void)SvUDIDTools::Stringformatime(first);
    (void)SvUDIDTools::DataValidityTime(first, now.date());
    (void)SvUDIDTools::coverToDateWith(first, pattern);

    // 1 when the first date is the earlier, -1 when it is the later, 0 when they are equal or either is
    // no date.
    const int order = SvUDIDTools::compareDate(first, second, pattern);
    const std::optional<QDateTime> a = moment(first, pattern);
    const std::optional<QDateTime> b = moment(second, pattern);
    if (a && b) {
        const int expected = !a->isValid() || !b->isValid() ? 0 : *a < *b ? 1 : *a > *b ? -1 : 0;
        FUZZ_CHECK(order == expected);
    }
    return 0;
}
