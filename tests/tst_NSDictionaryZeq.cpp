/*
 * Checks NSDictionaryZeq::deleteAllNullValue on JSON pairs. Each row parses a reply object and the
 * object expected after cleaning. The test compares the result with the expected object and its
 * keys with the input's keys. It then checks that the input object is unchanged.
 */
#include "category/NSDictionaryZeq.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class tst_NSDictionaryZeq : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only nulls directly under the top-level object become empty strings. The nested row shows
    // that nulls inside inner objects and arrays are left as they are.
    void deleteAllNullValue_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("cleaned");
        QTest::newRow("null becomes empty text, 1 stays")
            << QByteArray(R"({"a":null,"b":1})") << QByteArray(R"({"a":"","b":1})");
        QTest::newRow("other values stay") << QByteArray(R"({"s":"x","f":false,"e":"","z":0})")
                                           << QByteArray(R"({"s":"x","f":false,"e":"","z":0})");
        QTest::newRow("nested objects and arrays stay")
            << QByteArray(R"({"o":{"n":null},"l":[null,1],"top":null})")
            << QByteArray(R"({"o":{"n":null},"l":[null,1],"top":""})");
        QTest::newRow("empty") << QByteArray("{}") << QByteArray("{}");
    }
    void deleteAllNullValue()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, cleaned);
        const QJsonObject dictionary = QJsonDocument::fromJson(reply).object();
        const QJsonObject result = NSDictionaryZeq::deleteAllNullValue(dictionary);
        QCOMPARE(result, QJsonDocument::fromJson(cleaned).object());
        // Same keys as the input: a null value is replaced, never dropped, and no key is added.
        QCOMPARE(result.keys(), dictionary.keys());
        // A new dictionary: the one given is left as it was.
        QCOMPARE(dictionary, QJsonDocument::fromJson(reply).object());
    }
};

QTEST_APPLESS_MAIN(tst_NSDictionaryZeq)
#include "tst_NSDictionaryZeq.moc"
