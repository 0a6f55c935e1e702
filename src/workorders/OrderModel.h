#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>

// One work order waiting for final inspection, as the list reply describes it. A plain value: the
// list keeps copies, the row tap hands one to the signing screen.
// A missing value is a null text (isNull()); a text the server sent empty is empty but not null, so
// that a screen can tell "no work group" from "an empty work group".
struct OrderModel
{
    QString orderid;           // reply key "id"; sent back as "workorder_id"
    QString car_number;        // licence plate
    QString workordernum;      // work-order number
    QString fmtcar_jcdatetime; // entry time, formatted by the server
    QString toworkgroupnames;  // names of the work groups

    // Reads the record from one element of the reply's "records": "orderid" from "id", every other
    // field from the key of its own name; other keys are ignored. A text is taken as it is, a number
    // becomes its decimal text (57 -> "57"), true/false "1"/"0"; null, a missing key, an array or an
    // object leave the field null.
    [[nodiscard]] static OrderModel fromJson(const QJsonObject &object);

    // The orders of a list reply, from the objects among its "data" → "records"; other elements and
    // a reply of another shape give none.
    [[nodiscard]] static QList<OrderModel> recordsOf(const QJsonValue &reply);

    // The reply key each field is read from, in declaration order.
    struct Mapping
    {
        QString OrderModel::*field;
        const char *key;
    };
    [[nodiscard]] static const QList<Mapping> &mapping();

    friend bool operator==(const OrderModel &, const OrderModel &) = default;
};

Q_DECLARE_METATYPE(OrderModel)
