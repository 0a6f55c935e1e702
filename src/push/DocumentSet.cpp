#include "push/DocumentSet.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace {

// Whole numbers beyond this lose digits as JSON doubles.
constexpr double kLargestExactInteger = 9007199254740992.0;

} // namespace

QStringList DocumentSet::pagesOf(const QJsonValue &entry)
{
    if (entry.isString())
        return {entry.toString()};
    QStringList pages;
    // An element that is not text keeps its place as a page that stays empty.
    for (const QJsonValue &page : entry.toArray())
        pages.append(page.isString() ? page.toString() : QString());
    return pages;
}

QString DocumentSet::idText(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Ids are counted from zero, as the digit texts below are: a negative number names no order.
        if (!std::isfinite(number) || std::trunc(number) != number || number < 0 ||
            number > kLargestExactInteger)
            return {};
        return QString::number(qint64(number));
    }
    if (value.isString()) {
        // Anchored to the whole text: "$" alone would let a final line feed through.
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
        const QString text = value.toString();
        if (!digits.match(text).hasMatch())
            return {};
        // The number the digits spell, written as a number is written.
        bool ok = false;
        const qulonglong number = text.toULongLong(&ok);
        return ok ? QString::number(number) : QString();
    }
    return {};
}
