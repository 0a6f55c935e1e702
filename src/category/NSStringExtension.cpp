/*
 * Static text helpers built on Qt and ICU. Escaping uses QUrl percent encoding, and the checks use
 * anchored regular expressions. Pinyin uses one ICU transliterator per thread. The chat-style
 * times compare millisecond distances against the time since local midnight and fall back to
 * SvUDIDTools date formatting. Only the constant tables and the per-thread transliterator outlive
 * a call.
 */
#include "category/NSStringExtension.h"

#include "common/SvUDIDTools.h"
#include "platform/system/IcuString.h"
#include "platform/widgets/TextMeasure.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QtNumeric>

#include <unicode/translit.h>

#include <array>
#include <limits>
#include <memory>

namespace {

const QString kFullDatePattern = QStringLiteral("yyyy-MM-dd HH:mm");
constexpr qint64 kWeekSeconds = 604800;
constexpr qint64 kDaySeconds = 86400;

bool matchesWhole(const QString &text, const QString &pattern)
{
    // anchoredPattern forces a match of the whole text; patterns that already carry ^ and $ behave
    // the same.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Mandarin to Latin letters, tone marks and other diacritics taken off. Made once per thread: a
// transliterator is costly to build and not meant for use by two threads at once.
QString latinWithoutDiacritics(const QString &text)
{
    thread_local const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            "Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
        // On failure the pointer stays null for this thread, and every later call returns the text
        // unchanged.
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!transliterator)
        return text;
    icu::UnicodeString buffer = toIcu(text);
    transliterator->transliterate(buffer);
    return fromIcu(buffer);
}

// Gregorian weekday numbering: 1 is Sunday.
int gregorianWeekday(const QDate &date)
{
    // Qt numbers Monday 1 to Sunday 7; % 7 + 1 maps Sunday 7 to 1, Monday 1 to 2 and Saturday 6 to
    // 7.
    return date.dayOfWeek() % 7 + 1;
}

QString hourMinute(const QTime &time)
{
    return QString::asprintf("%02d:%02d", time.hour(), time.minute());
}

} // namespace

QString NSStringExtension::utf8String(const QString &text)
{
    // Qt always leaves letters, digits and "-._~" alone.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'();/?:@&=+$,#")));
}

QString NSStringExtension::transformedValue(qint64 bytes)
{
    static const std::array<QString, 5> units = {QStringLiteral("bytes"), QStringLiteral("KB"),
                                                 QStringLiteral("MB"), QStringLiteral("GB"),
                                                 QStringLiteral("TB")};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // Only counts above 1024 are scaled, so exactly 1024 stays "1024.00 bytes" and negative counts
    // stay in bytes. Each pass divides by 1024 until the value is at most 1024 or TB is reached.
    // For example, 1536 becomes 1.5 after one pass, giving "1.50 KB".
    if (bytes > 1024) {
        do {
            value /= 1024;
            ++unit;
        } while (value > 1024.0 && unit + 1 < units.size());
    }
    return QString::asprintf("%4.2f ", value) + units[unit];
}

bool NSStringExtension::isChinese(const QString &text)
{
    return matchesWhole(text, QStringLiteral("[\\x{4E00}-\\x{9FA5}]+"));
}

bool NSStringExtension::isURL(const QString &text)
{
    // Escaping first keeps spaces and non-ASCII characters from failing StrictMode parsing. Both a
    // scheme and a host are required, so a relative path fails.
    const QUrl url(utf8String(text), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}

bool NSStringExtension::isMobileNum(const QString &text)
{
    static const std::array<QString, 4> patterns = {
        QStringLiteral("^1(3[0-9]|5[0-35-9]|8[025-9]|7[07])\\d{8}$"),
        QStringLiteral("^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\\d)\\d{7}$"),
        QStringLiteral("^1(3[0-2]|5[256]|8[356])\\d{8}$"),
        QStringLiteral("^1(([73]3|53|8[09])[0-9]|349|7[07])\\d{7}$"),
    };
    // The patterns are tried in order; one full match is enough.
    for (const QString &pattern : patterns) {
        if (matchesWhole(text, pattern))
            return true;
    }
    return false;
}

QSizeF NSStringExtension::sizeWithFont(const QString &text, const QFont &font, qreal maxW)
{
    return measuredTextSize(text, font, maxW);
}

QSizeF NSStringExtension::sizeWithFont(const QString &text, const QFont &font)
{
    return measuredTextSize(text, font);
}

QString NSStringExtension::timeWithDate(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || !now.isValid())
        return {};
    const QDateTime localDate = date.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    // No made-up time for a moment beyond the zone's range.
    if (!localDate.isValid() || !localNow.isValid())
        return {};
    // Milliseconds, negative for a date still to come; a distance beyond 64 bits is simply far away.
    qint64 sinceDate = 0;
    // When now minus date does not fit in 64 bits, the distance is clamped toward the side the
    // date lies on.
    if (qSubOverflow(now.toMSecsSinceEpoch(), date.toMSecsSinceEpoch(), &sinceDate))
        sinceDate = date < now ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    // To the millisecond, and up to and including midnight itself, so that the first moments of a day
    // belong to that day and not to the one before.
    const qint64 sinceMidnight = localNow.time().msecsSinceStartOfDay();

    // The thresholds are tested in order: beyond a week, then since midnight, then one more day.
    // At 09:00, a date ten hours ago exceeds the nine hours since midnight but is within 33 hours,
    // so it reads "昨天". A future date has a negative distance and takes the today branch.
    if (sinceDate > kWeekSeconds * 1000)
        return SvUDIDTools::coverToDateWithDate(date, kFullDatePattern);
    if (sinceDate <= sinceMidnight)
        return hourMinute(localDate.time());
    if (sinceDate <= sinceMidnight + kDaySeconds * 1000)
        return QStringLiteral("昨天 ") + hourMinute(localDate.time());
    // The weekday name is used only when the date's Sunday-based weekday is not after today's,
    // i.e. within the current Sunday-to-Saturday week. On a Wednesday (4), last Thursday (5), six
    // days back, gets the full date.
    const int dateWeekday = gregorianWeekday(localDate.date());
    if (gregorianWeekday(localNow.date()) >= dateWeekday)
        return stringedWeekday(dateWeekday) + QLatin1Char(' ') + hourMinute(localDate.time());
    return SvUDIDTools::coverToDateWithDate(date, kFullDatePattern);
}

QString NSStringExtension::stringedWeekday(int weekday)
{
    static const std::array<QString, 7> names = {
        QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
        QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
        QStringLiteral("星期六"),
    };
    if (weekday < 1 || weekday > 7)
        return {};
    return names[static_cast<std::size_t>(weekday - 1)];
}

QString NSStringExtension::pinyin(const QString &text)
{
    // Spaces from the transform and from the input are both removed, so the syllables run
    // together.
    return latinWithoutDiacritics(text).remove(QLatin1Char(' '));
}

QString NSStringExtension::pinyinInitial(const QString &text)
{
    QString initials;
    // Each non-empty space-separated part contributes its first character.
    const QStringList parts = latinWithoutDiacritics(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        initials += part.front();
    return initials;
}

qint64 NSStringExtension::integerValue(const QString &text)
{
    // Parses by hand: it skips leading whitespace, accepts one sign, then reads ASCII digits only.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const int digit = text.at(i).unicode() - '0';
        // value * 10 + digit exceeds the maximum exactly when value > (max - digit) / 10 in
        // integer division. Longer digit runs therefore clamp to the maximum, or to the minimum
        // when the sign is negative, so "-9223372036854775808" yields the minimum.
        if (value > (kMax - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : kMax;
        value = value * 10 + digit;
    }
    // Negation cannot overflow, because value never exceeds the maximum.
    return negative ? -value : value;
}
