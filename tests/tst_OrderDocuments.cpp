/*
 * Tests two OrderDocuments helpers with data-driven QtTest rows: sameFile, which decides whether
 * two JSON values name the same file, and pagesOf, which reads a document's "pages" list into
 * strings. Each row holds JSON text, which valueOf parses into a value, so a row can carry a
 * number, a string or null. An empty row text stands for a missing (Undefined) value. sameFile is
 * checked with its arguments in both orders, so every row also asserts that the comparison is
 * symmetric.
 */
#include "workorders/OrderDocuments.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The value of "v" in a JSON object text, so that rows can hold any JSON value.
QJsonValue valueOf(const QByteArray &json)
{
    // The text is wrapped in an object because QJsonDocument::fromJson accepts only an object or
    // an array at the top level: "3" becomes {"v":3}, and 3 is read back out.
    return QJsonDocument::fromJson("{\"v\":" + json + "}").object().value(QLatin1String("v"));
}

} // namespace

class tst_OrderDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameFile_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal numbers") << QByteArray("3") << QByteArray("3") << true;
        // The spaces around the digits are ignored, so the number 3 and the text " 3 " match.
        QTest::newRow("number and its text") << QByteArray("3") << QByteArray("\" 3 \"") << true;
        QTest::newRow("fraction dropped") << QByteArray("3.5") << QByteArray("3") << true;
        QTest::newRow("other numbers") << QByteArray("3") << QByteArray("4") << false;
        QTest::newRow("number and other text") << QByteArray("3") << QByteArray("\"x\"") << false;
        // The text holds the digit 3 and then a zero character, so it must not match 3: the whole
        // text has to be the number, not just its leading digits.
        QTest::newRow("number and its digits before a zero character")
            << QByteArray("3") << QByteArray("\"3\\u0000\"") << false;
        QTest::newRow("equal texts") << QByteArray("\"x\"") << QByteArray("\"x\"") << true;
        QTest::newRow("nulls") << QByteArray("null") << QByteArray("null") << true;
        // The empty text becomes Undefined in sameFile below, so null and a missing value must not
        // match.
        QTest::newRow("null and missing") << QByteArray("null") << QByteArray() << false;
        // Numbers beyond 64 bits are no whole number an id can be: they are compared as they are.
        QTest::newRow("huge numbers of either sign") << QByteArray("1e300") << QByteArray("-1e300") << false;
        // 1e19 is larger than the largest 64-bit id, 9223372036854775807, so it is not read as an
        // id and the two values differ.
        QTest::newRow("huge and the largest id") << QByteArray("1e19") << QByteArray("9223372036854775807")
                                                 << false;
        QTest::newRow("equal huge numbers") << QByteArray("1e300") << QByteArray("1e300") << true;
    }
    void sameFile()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        // An empty row text means that value is missing, not null.
        const QJsonValue x = a.isEmpty() ? QJsonValue(QJsonValue::Undefined) : valueOf(a);
        const QJsonValue y = b.isEmpty() ? QJsonValue(QJsonValue::Undefined) : valueOf(b);
        // Comparing in both orders catches any result that depends on which argument comes first.
        QCOMPARE(OrderDocuments::sameFile(x, y), same);
        QCOMPARE(OrderDocuments::sameFile(y, x), same);
    }

    void pagesOf_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("texts") << QByteArray(R"({"pages":["a","b"]})") << QStringList{"a", "b"};
        // Entries that are not strings become empty strings at the same index, so a page keeps its
        // position: [1,"b",null] gives "", "b", "".
        QTest::newRow("non-text keeps its place")
            << QByteArray(R"({"pages":[1,"b",null]})") << QStringList{QString(), "b", QString()};
        // A "pages" value that is not an array, or a document that is not an object, gives an
        // empty list rather than a failure.
        QTest::newRow("pages not a list") << QByteArray(R"({"pages":"a"})") << QStringList{};
        QTest::newRow("not an object") << QByteArray(R"(["a"])") << QStringList{};
    }
    void pagesOf()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, pages);
        QCOMPARE(OrderDocuments::pagesOf(valueOf(document)), pages);
    }
};

// The functions under test need no widgets, so no application object is created.
QTEST_APPLESS_MAIN(tst_OrderDocuments)
#include "tst_OrderDocuments.moc"
