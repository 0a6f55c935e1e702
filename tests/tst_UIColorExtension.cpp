/*
 * Table-driven tests of UIColorExtension's three colour parsers. compareColor treats a negative
 * red as a request for an invalid colour; otherwise it checks the exact RGB and full opacity. The
 * rows fix how the parsers differ: stringTOColor ignores the first character, reads the next six
 * as three hex pairs, and rejects anything shorter or not hex, while colorFromHexString reads hex
 * digits after the first character as one number as far as they go and gives black when none are
 * read.
 */
#include "category/UIColorExtension.h"

#include <QTest>

// An expected colour of -1, -1, -1 means "no colour" (an invalid QColor).

class tst_UIColorExtension : public QObject
{
    Q_OBJECT
private:
    static void addColumns()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
    }
    static void compareColor(const QColor &actual, int red, int green, int blue)
    {
        if (red < 0) {
            // Printing the name on failure shows which colour was wrongly produced.
            QVERIFY2(!actual.isValid(), qPrintable(actual.name()));
            return;
        }
        QVERIFY(actual.isValid());
        QCOMPARE(actual, QColor(red, green, blue));
        // Each parser's colour must be fully opaque.
        QCOMPARE(actual.alphaF(), 1.0f);
    }

private Q_SLOTS:
    void stringTOColor_data()
    {
        addColumns();
        QTest::newRow("#336699") << "#336699" << 51 << 102 << 153;
        QTest::newRow("lower case") << "#ffa0c8" << 255 << 160 << 200;
        // The first character is skipped without checking that it is '#'.
        QTest::newRow("first character not read") << "x000000" << 0 << 0 << 0;
        QTest::newRow("characters after the seventh not read") << "#336699FF" << 51 << 102 << 153;
        QTest::newRow("empty: no colour") << "" << -1 << -1 << -1;
        QTest::newRow("#FFF: too short, no colour") << "#FFF" << -1 << -1 << -1;
        // Reading starts at the second character, so six characters are one short.
        QTest::newRow("six characters: no colour") << "336699" << -1 << -1 << -1;
        QTest::newRow("zzzzzzz: not hex, no colour") << "zzzzzzz" << -1 << -1 << -1;
        QTest::newRow("one pair not hex: no colour") << "#3366G9" << -1 << -1 << -1;
        // Signs and a space count as non-digits, so no colour results.
        QTest::newRow("a sign is no digit") << "#+1-1 1" << -1 << -1 << -1;
    }
    void stringTOColor()
    {
        QFETCH(QString, text);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        compareColor(UIColorExtension::stringTOColor(text), red, green, blue);
    }

    void colorFromRGB_data()
    {
        QTest::addColumn<quint32>("rgb");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::newRow("0x336699") << quint32(0x336699) << 51 << 102 << 153;
        QTest::newRow("black") << quint32(0) << 0 << 0 << 0;
        QTest::newRow("white") << quint32(0xFFFFFF) << 255 << 255 << 255;
        // Only the low 24 bits are read, so 0xAB is dropped.
        QTest::newRow("bits above 23 not read") << quint32(0xAB336699) << 51 << 102 << 153;
    }
    void colorFromRGB()
    {
        QFETCH(quint32, rgb);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        compareColor(UIColorExtension::colorFromRGB(rgb), red, green, blue);
    }

    void colorFromHexString_data()
    {
        addColumns();
        QTest::newRow("#336699") << "#336699" << 51 << 102 << 153;
        // 0xFFF splits into red 0, green 0x0F = 15 and blue 0xFF = 255.
        QTest::newRow("#FFF is one number, 0xFFF") << "#FFF" << 0 << 15 << 255;
        // Reading stops at the first z, leaving 0x12 = 18 in the blue byte.
        QTest::newRow("digits as far as they go") << "#12zz" << 0 << 0 << 18;
        // A value past 32 bits still yields white.
        QTest::newRow("larger than 32 bits") << "#FFFFFFFFFF" << 255 << 255 << 255;
        QTest::newRow("#: nothing read, black") << "#" << 0 << 0 << 0;
        QTest::newRow("zzzzzzz: nothing read, black") << "zzzzzzz" << 0 << 0 << 0;
        // Unlike "#", which gives black, the empty string gives no colour at all.
        QTest::newRow("empty: no colour") << "" << -1 << -1 << -1;
    }
    void colorFromHexString()
    {
        QFETCH(QString, text);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        compareColor(UIColorExtension::colorFromHexString(text), red, green, blue);
    }
};

QTEST_APPLESS_MAIN(tst_UIColorExtension)
#include "tst_UIColorExtension.moc"
