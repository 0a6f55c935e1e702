#pragma once

#include <QDateTime>
#include <QFont>
#include <QSizeF>
#include <QString>

// Text operations: URL escaping, readable sizes, content checks, measuring, chat-style times and
// Mandarin in Latin letters. Operations on a text take it as their first argument.
// Any thread; the measuring ones need the application object for their fonts.
class NSStringExtension final
{
public:
    // The text with every character that may not stand in a URL percent-escaped as UTF-8 bytes. Letters,
    // digits, "-_.~!*'()" and the URL delimiters ";/?:@&=+$,#" stay; "%" is escaped too.
    [[nodiscard]] static QString utf8String(const QString &text);

    // A byte count for people: "%4.2f" and one of "bytes", "KB", "MB", "GB", "TB". Counts beyond the
    // terabytes stay in "TB" ("2048.00 TB" for 1024^5 x 2).
    [[nodiscard]] static QString transformedValue(qint64 bytes);

    // The integer value of a text as the platform reads it: leading blanks, an optional sign, then the
    // digits up to the first other character; 0 when there are none. Clamped to the 64-bit range.
    [[nodiscard]] static qint64 integerValue(const QString &text);

    // One or more characters from U+4E00 to U+9FA5 and nothing else.
    [[nodiscard]] static bool isChinese(const QString &text);
    // Escaped as utf8String() does, the text reads as a URL with a scheme and a host.
    [[nodiscard]] static bool isURL(const QString &text);
    // An eleven-digit mainland mobile number of one of the known ranges.
    [[nodiscard]] static bool isMobileNum(const QString &text);

    // The text's size in the font, wrapped at maxW, of unlimited height; not rounded.
    [[nodiscard]] static QSizeF sizeWithFont(const QString &text, const QFont &font, qreal maxW);
    // The same without a width limit: only the text's own line breaks wrap it.
    [[nodiscard]] static QSizeF sizeWithFont(const QString &text, const QFont &font);

    // A chat-style time of date as seen at now, in the device's zone: "HH:mm" for today (and for a
    // time still to come), "昨天 HH:mm", a weekday name and "HH:mm" earlier this week, otherwise
    // "yyyy-MM-dd HH:mm". No date, or one beyond the zone's or the calendar's range, gives "".
    [[nodiscard]] static QString timeWithDate(const QDateTime &date,
                                              const QDateTime &now = QDateTime::currentDateTime());
    // "星期日" to "星期六" for the weekday numbers 1 (Sunday) to 7; "" for any other number.
    [[nodiscard]] static QString stringedWeekday(int weekday);

    // Mandarin in Latin letters without tone marks and without spaces: "中国 绿色" gives "zhongguoluse".
    [[nodiscard]] static QString pinyin(const QString &text);
    // The first letter of each syllable of the same transform: "中国 绿色" gives "zgls".
    [[nodiscard]] static QString pinyinInitial(const QString &text);

    NSStringExtension() = delete;
};
