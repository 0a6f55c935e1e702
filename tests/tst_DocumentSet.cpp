/*
 * Table-driven checks for two static helpers of DocumentSet. idText turns a JSON id into decimal
 * text: non-negative whole numbers, whole doubles included, print without a fraction, and text
 * made only of digits loses its leading zeros. Fractions, negatives, numbers too large to be held
 * exactly, text with any other character, empty text, missing values and booleans all give an
 * empty string. pagesOf reads a document entry as a list of page texts.
 */
#include "push/DocumentSet.h"

#include <QJsonArray>
#include <QTest>

class tst_DocumentSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void idTexts_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QJsonValue(12345) << "12345";
        QTest::newRow("whole double") << QJsonValue(678.0) << "678";
        QTest::newRow("large") << QJsonValue(qint64(1234567890123)) << "1234567890123";
        QTest::newRow("fraction") << QJsonValue(12.5) << "";
        QTest::newRow("negative") << QJsonValue(-57) << "";
        QTest::newRow("large negative") << QJsonValue(-4465547370955161.0) << "";
        // 1e17 lies past 2^53, beyond which a double no longer holds every whole number, so it
        // gives an empty string rather than digits.
        QTest::newRow("beyond exact whole numbers") << QJsonValue(1e17) << "";
        QTest::newRow("digit text") << QJsonValue(QStringLiteral("678")) << "678";
        QTest::newRow("leading zeros") << QJsonValue(QStringLiteral("0057")) << "57";
        QTest::newRow("text with letters") << QJsonValue(QStringLiteral("67a")) << "";
        QTest::newRow("digits and a line feed") << QJsonValue(QStringLiteral("0057\n")) << "";
        QTest::newRow("digits and a blank") << QJsonValue(QStringLiteral(" 57")) << "";
        QTest::newRow("empty text") << QJsonValue(QString()) << "";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("boolean") << QJsonValue(true) << "";
    }
    void idTexts()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(DocumentSet::idText(value), text);
    }

    void pagesOf_data()
    {
        QTest::addColumn<QJsonValue>("entry");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("list") << QJsonValue(QJsonArray{"a", "b"}) << QStringList{"a", "b"};
        // Entries that are not text stay in the list as empty strings, so each page keeps its
        // index.
        QTest::newRow("non-text keeps its place")
            << QJsonValue(QJsonArray{1, "b", QJsonValue()}) << QStringList{QString(), "b", QString()};
        // A lone text becomes a one-page list, while a number gives no pages.
        QTest::newRow("lone text") << QJsonValue(QStringLiteral("a")) << QStringList{"a"};
        QTest::newRow("number") << QJsonValue(3) << QStringList{};
    }
    void pagesOf()
    {
        QFETCH(QJsonValue, entry);
        QFETCH(QStringList, pages);
        QCOMPARE(DocumentSet::pagesOf(entry), pages);
    }
};

// Runs without creating any application object.
QTEST_APPLESS_MAIN(tst_DocumentSet)
#include "tst_DocumentSet.moc"
