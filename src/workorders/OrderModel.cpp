/*
 * Turns list-reply JSON into OrderModel values. recordsOf digs out data → records and hands each
 * object element to fromJson. fromJson walks the mapping table and fills each field through its
 * member pointer with textOf's rendering of that key's value.
 */
#include "workorders/OrderModel.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <cmath>

namespace {

// Integers up to 2^53 are exact in a JSON number; they are written without exponent or fraction.
constexpr double kLargestExactInteger = 9007199254740992.0;

QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: {
        const QString text = value.toString();
        // An empty text is a value the server sent: keep it apart from a missing one.
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers within ±2^53 print as plain integers, so 57.0 gives "57". Fractions and
        // larger magnitudes use the shortest round-trip form, so 2.5 gives "2.5".
        if (std::trunc(number) == number && std::fabs(number) <= kLargestExactInteger)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        // Null, undefined, arrays and objects give a null QString, which is the missing-value
        // marker.
        return {};
    }
}

} // namespace

const QList<OrderModel::Mapping> &OrderModel::mapping()
{
    // A static local: built once on the first call and shared by every later fromJson.
    static const QList<Mapping> fields = {
        {&OrderModel::orderid, "id"},
        {&OrderModel::car_number, "car_number"},
        {&OrderModel::workordernum, "workordernum"},
        {&OrderModel::fmtcar_jcdatetime, "fmtcar_jcdatetime"},
        {&OrderModel::toworkgroupnames, "toworkgroupnames"},
    };
    return fields;
}

OrderModel OrderModel::fromJson(const QJsonObject &object)
{
    OrderModel model;
    for (const Mapping &entry : mapping())
        model.*entry.field = textOf(object.value(QLatin1String(entry.key)));
    return model;
}

QList<OrderModel> OrderModel::recordsOf(const QJsonValue &reply)
{
    QList<OrderModel> models;
    // toObject on a non-object yields an empty object and a missing key yields undefined, so any
    // other reply shape ends in an empty array and no models.
    const QJsonValue records =
        reply.toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("records"));
    for (const QJsonValue &record : records.toArray()) {
        if (record.isObject())
            models.append(fromJson(record.toObject()));
    }
    return models;
}
