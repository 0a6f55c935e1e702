/*
 * Checks JQColorManager's parsing of hex colour strings, its fallback for an empty array, and its
 * paired colours that switch with the application palette. colorWithHex runs once for each row of
 * colorWithHex_data. pairsFollowTheAppearance sets a light palette and then a dark one, reads the
 * same shared instance after each, and then puts back the saved palette.
 */
#include "common/JQColorManager.h"
#include "support/TestSupport.h"

class tst_JQColorManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colorWithHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("upper case") << "#EFEFF4" << QColor(0xEF, 0xEF, 0xF4);
        QTest::newRow("lower case with blanks") << "  #efeff4 \n" << QColor(0xEF, 0xEF, 0xF4);
        QTest::newRow("no hash") << "333333" << QColor(0x33, 0x33, 0x33);
        // Only six hex digits give a colour, with or without one leading hash and surrounding
        // blanks; the shorter, longer, doubled-hash and empty rows all expect black.
        QTest::newRow("three digits give black") << "#fff" << QColor(Qt::black);
        QTest::newRow("two hashes: one dropped, seven left") << "##FFFFFF" << QColor(Qt::black);
        QTest::newRow("empty") << "" << QColor(Qt::black);
        QTest::newRow("eight digits") << "#FFFFFFFF" << QColor(Qt::black);
    }
    void colorWithHex()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        const QColor color = JQColorManager::colorWithHex(text);
        // Comparing rgba() checks alpha as well, so a fallback with another opacity would not
        // pass.
        QCOMPARE(color.rgba(), expected.rgba());
    }

    void emptyArrayIsWhite()
    {
        QCOMPARE(JQColorManager::colorWithArray({}), QColor(Qt::white));
    }

    void pairsFollowTheAppearance()
    {
        const QPalette saved = QGuiApplication::palette();
        QPalette light;
        light.setColor(QPalette::Window, Qt::white);
        light.setColor(QPalette::WindowText, Qt::black);
        QGuiApplication::setPalette(light);
        const JQColorManager &colors = JQColorManager::sharedMemory();
        QCOMPARE(colors.JQWhite(), QColor("#FFFFFF"));
        QCOMPARE(colors.JQBlackText(), QColor("#333333"));
        QCOMPARE(colors.JQBackgrocolor(), QColor("#EFEFF4"));
        QCOMPARE(colors.JQGrayText(), QColor("#B4B4B4"));

        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, Qt::white);
        QGuiApplication::setPalette(dark);
        // The same reference now answers with the dark colours, so the pairs are read from the
        // palette at each call rather than fixed when the instance was made.
        QCOMPARE(colors.JQWhite(), QColor("#000000"));
        QCOMPARE(colors.JQBlackText(), QColor("#FFFFFF"));
        QCOMPARE(colors.JQBackgrocolor(), QColor("#000000"));
        QGuiApplication::setPalette(saved);
    }
};

PADSIGN_TEST_MAIN(tst_JQColorManager)
#include "tst_JQColorManager.moc"
