#include "network/VersionFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

// A text member as text, a number as its shortest decimal form; nothing else is text.
std::optional<QString> textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::fromUtf8(
            QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    return std::nullopt;
}

} // namespace

qint64 VersionFile::integerValue(const QString &text)
{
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
        if (value > (kMax - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::optional<qint64> VersionFile::integerValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isString())
        return integerValue(value.toString());
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63: the first double above the 64-bit range.
    constexpr double kLimit = 9223372036854775808.0;
    if (number >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (number <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

std::optional<VersionFile::Offer> VersionFile::offerFrom(const QJsonValue &reply, const QString &runningBuild)
{
    if (!reply.isObject())
        return std::nullopt;
    const QJsonValue debugValue = reply.toObject().value(QStringLiteral("debug"));
    if (!debugValue.isObject())
        return std::nullopt;
    const QJsonObject debug = debugValue.toObject();
    const std::optional<qint64> code = integerValue(debug.value(QStringLiteral("iosversionCode")));
    if (!code || *code <= integerValue(runningBuild))
        return std::nullopt;

    Offer offer;
    offer.versionName = textOf(debug.value(QStringLiteral("iosversionName")));
    offer.versionNote = textOf(debug.value(QStringLiteral("iosversionNote")));
    offer.url = textOf(debug.value(QStringLiteral("iosUrl")));
    offer.forced = integerValue(debug.value(QStringLiteral("iosForced"))) == 1;
    return offer;
}
