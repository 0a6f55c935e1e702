// A work-order list reply, taken as the list screen takes it (NetworkModel::parsedBody, then
// OrderModel::recordsOf, the reader the list view model uses). Every object among "data" → "records"
// gives one order, and each field carries what the record held under its key; the keys are written out
// here, not taken from the reader's own table.

#include "FuzzCheck.h"

#include "network/NetworkModel.h"
#include "workorders/OrderModel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

void checkField(const QString &field, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        FUZZ_CHECK(field == value.toString() && !field.isNull());
        break;
    case QJsonValue::Double: {
        // The decimal text reads back as the same number.
        bool ok = false;
        const double number = field.toDouble(&ok);
        FUZZ_CHECK(ok && number == value.toDouble());
        break;
    }
    case QJsonValue::Bool:
        FUZZ_CHECK(field == (value.toBool() ? QLatin1String("1") : QLatin1String("0")));
        break;
    default:
        FUZZ_CHECK(field.isNull());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonValue> reply = NetworkModel::parsedBody(fuzz::bytesOf(data, size));
    if (!reply)
        return 0;
    const QList<OrderModel> models = OrderModel::recordsOf(*reply);
    QList<QJsonObject> objects;
    const QJsonArray records =
        reply->toObject().value(QLatin1String("data")).toObject().value(QLatin1String("records")).toArray();
    for (const QJsonValue &record : records) {
        if (record.isObject())
            objects.append(record.toObject());
    }
    FUZZ_CHECK(models.size() == objects.size());
    for (qsizetype i = 0; i < models.size(); ++i) {
        const OrderModel &model = models[i];
        const QJsonObject &object = objects[i];
        checkField(model.orderid, object.value(QLatin1String("id")));
        checkField(model.car_number, object.value(QLatin1String("car_number")));
        checkField(model.workordernum, object.value(QLatin1String("workordernum")));
        checkField(model.fmtcar_jcdatetime, object.value(QLatin1String("fmtcar_jcdatetime")));
        checkField(model.toworkgroupnames, object.value(QLatin1String("toworkgroupnames")));
    }
    return 0;
}
