/*
 * Reads the version file's "debug" object and decides on an offer. A build code strictly above the
 * running build gives an offer. Its name, note and link are kept when they are text or numbers.
 * Its forced flag is set only by a value that reads as 1. Reading an integer accepts numbers,
 * booleans and text, and numbers beyond the 64-bit range are clamped.
 */
#include "network/VersionFile.h"

#include "category/NSStringExtension.h"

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

std::optional<qint64> VersionFile::integerValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isString())
        return NSStringExtension::integerValue(value.toString());
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63: the first double above the 64-bit range.
    constexpr double kLimit = 9223372036854775808.0;
    // Values at or past 2^63 saturate, because converting such a double to qint64 would be
    // undefined behaviour.
    if (number >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (number <= -kLimit)
        return std::numeric_limits<qint64>::min();
    // The conversion truncates toward zero: 3.9 gives 3 and -3.9 gives -3.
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
    // The running build is read as text by the same rule, and an equal code gives no offer. Code
    // 42 against "42" gives none; 43 gives an offer.
    if (!code || *code <= NSStringExtension::integerValue(runningBuild))
        return std::nullopt;

    Offer offer;
    offer.versionName = textOf(debug.value(QStringLiteral("iosversionName")));
    offer.versionNote = textOf(debug.value(QStringLiteral("iosversionNote")));
    offer.url = textOf(debug.value(QStringLiteral("iosUrl")));
    // A missing member gives none, which is not 1. True, 1, 1.7 and text that reads as 1 all set
    // forced.
    offer.forced = integerValue(debug.value(QStringLiteral("iosForced"))) == 1;
    return offer;
}
