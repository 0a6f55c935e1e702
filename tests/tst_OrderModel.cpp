/*
 * Tests that OrderModel::fromJson copies the JSON keys id, car_number, workordernum,
 * fmtcar_jcdatetime and toworkgroupnames into the text fields orderid, car_number, workordernum,
 * fmtcar_jcdatetime and toworkgroupnames, and that an OrderModel survives a trip through QVariant.
 * Each row of mapping_data gives a JSON text, the five expected strings and which of the five must
 * be null, and mapping() checks the fields in that fixed order. Numbers and booleans come out as
 * text; null, array, object and absent values come out as null strings.
 */
#include "workorders/OrderModel.h"
#include <QTest>

#include <QJsonDocument>

namespace {

// Parses the bytes into an object; text that is not valid JSON, or is not an object, gives an
// empty object, which mapping() rejects through its isEmpty check.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class tst_OrderModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mapping_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected"); // orderid, car_number, workordernum, time, groups
        QTest::addColumn<QList<bool>>("missing");  // which fields must be null (absent values)
        // All five false: every field must hold a non-null string, even one that is empty.
        const QList<bool> none{false, false, false, false, false};
        QTest::newRow("texts as they are")
            << QByteArray(R"({"id":"57","car_number":"粤A12345","workordernum":"WO1",)"
                          R"("fmtcar_jcdatetime":"2026-12-14 08:00","toworkgroupnames":"机修一组"})")
            << QStringList{"57", "粤A12345", "WO1", "2026-12-14 08:00", "机修一组"} << none;
        QTest::newRow("number id becomes its decimal text")
            << QByteArray(R"({"id":57,"car_number":"A","workordernum":"B","fmtcar_jcdatetime":"C",)"
                          R"("toworkgroupnames":"D"})")
            << QStringList{"57", "A", "B", "C", "D"} << none;
        // The integer beyond 32 bits must come out in full digits, not in exponent form, and the
        // boolean true must come out as "1".
        QTest::newRow("large and fractional numbers")
            << QByteArray(R"({"id":1234567890123,"car_number":2.5,"workordernum":-3,)"
                          R"("fmtcar_jcdatetime":0,"toworkgroupnames":true})")
            << QStringList{"1234567890123", "2.5", "-3", "0", "1"} << none;
        QTest::newRow("missing work group is null")
            << QByteArray(R"({"id":1,"car_number":"A","workordernum":"B","fmtcar_jcdatetime":"C"})")
            << QStringList{"1", "A", "B", "C", ""} << QList<bool>{false, false, false, false, true};
        // An empty JSON string gives an empty but non-null QString, which the missing column tells
        // apart from an absent key.
        QTest::newRow("empty work group stays empty, not missing")
            << QByteArray(R"({"id":1,"car_number":"A","workordernum":"B","fmtcar_jcdatetime":"C",)"
                          R"("toworkgroupnames":""})")
            << QStringList{"1", "A", "B", "C", ""} << none;
        QTest::newRow("null, array and object values are missing")
            << QByteArray(R"({"id":null,"car_number":[1],"workordernum":{"a":1},"fmtcar_jcdatetime":null,)"
                          R"("toworkgroupnames":null})")
            << QStringList{"", "", "", "", ""} << QList<bool>{true, true, true, true, true};
        // The model's orderid is read from "id" only, so a key named "orderid" leaves it null.
        QTest::newRow("key orderid is not read; other keys ignored")
            << QByteArray(R"({"orderid":"9","status":6,"car_number":"A"})")
            << QStringList{"", "A", "", "", ""} << QList<bool>{true, false, true, true, true};
    }
    void mapping()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        QFETCH(QList<bool>, missing);
        const QJsonObject source = object(json);
        QVERIFY(!source.isEmpty());
        const OrderModel model = OrderModel::fromJson(source);
        // The pointer order must match the column order of expected and missing: orderid,
        // car_number, workordernum, time, groups.
        const QList<const QString *> fields{&model.orderid, &model.car_number, &model.workordernum,
                                            &model.fmtcar_jcdatetime, &model.toworkgroupnames};
        for (int i = 0; i < fields.size(); ++i) {
            QCOMPARE(*fields.at(i), expected.at(i));
            // Comparing text alone cannot tell "" from null, so isNull is checked as well.
            QCOMPARE(fields.at(i)->isNull(), missing.at(i));
        }
    }

    void travelsInAVariant()
    {
        const OrderModel model = OrderModel::fromJson(object(R"({"id":57,"car_number":"粤A1"})"));
        const QVariant wrapped = QVariant::fromValue(model);
        QVERIFY(wrapped.canConvert<OrderModel>());
        // Comparing the unwrapped value with the original relies on OrderModel's equality
        // operator.
        QCOMPARE(wrapped.value<OrderModel>(), model);
        QCOMPARE(wrapped.value<OrderModel>().orderid, QStringLiteral("57"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(tst_OrderModel)
#include "tst_OrderModel.moc"
