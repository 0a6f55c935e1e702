#include "workorders/OrderDocuments.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

// The whole number a file id stands for: a JSON number within 64 bits, or text that spells a decimal
// integer.
std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        // 2^63: numbers from there on (and their negatives below -2^63) are no 64-bit id.
        constexpr double kLimit = 9223372036854775808.0;
        const double number = value.toDouble();
        if (std::isfinite(number) && number >= -kLimit && number < kLimit)
            return qint64(number);
        return std::nullopt;
    }
    if (value.isString()) {
        // Only a sign and digits: the number parser stops at a zero character, so "3\0" would read as 3.
        static const QRegularExpression integer(
            QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qint64 number = integer.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
        if (ok)
            return number;
    }
    return std::nullopt;
}

} // namespace

bool OrderDocuments::sameFile(const QJsonValue &a, const QJsonValue &b)
{
    const std::optional<qint64> x = integerValue(a);
    const std::optional<qint64> y = integerValue(b);
    if (x && y)
        return *x == *y;
    return !x && !y && a == b;
}

QStringList OrderDocuments::pagesOf(const QJsonValue &document)
{
    QStringList pages;
    // A page that is no text keeps its place and stays blank.
    for (const QJsonValue &page : document.toObject().value(QStringLiteral("pages")).toArray())
        pages.append(page.isString() ? page.toString() : QString());
    return pages;
}
