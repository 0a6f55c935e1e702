/*
 * Checks SvUDIDTools' generated identifiers and device names: random keys, digit strings, UUIDs,
 * identity numbers and the machine-to-model table. Identity numbers are checked twice, by the
 * local passesIdentityCheck and by the library's own checkUserIdCard, so a fault in either one
 * shows up. Random outputs are drawn many times and checked for form, for distinctness and for
 * coverage of every allowed character.
 */
#include "common/SvUDIDTools.h"

#include "platform/system/Device.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// ISO 7064 MOD 11-2, the form GB 11643-1999 checks with: over all 18 characters ("X" counting 10) with
// the weights 2^(17-i) mod 11, the sum is 1 modulo 11.
bool passesIdentityCheck(const QString &number)
{
    // Expects at least 18 characters. A character that is neither a digit nor "X" counts as -1
    // through digitValue, which breaks the check.
    int sum = 0;
    for (int i = 0; i < 18; ++i) {
        const QChar c = number.at(i);
        const int value = c == QLatin1Char('X') ? 10 : c.digitValue();
        // The weight is 2 raised to 17 - i, reduced mod 11 at each doubling: 7 for the first
        // character, 1 for the last. Since 2^10 mod 11 is 1, the weights repeat every ten places.
        int weight = 1;
        for (int k = 0; k < 17 - i; ++k)
            weight = weight * 2 % 11;
        sum += value * weight;
    }
    return sum % 11 == 1;
}

} // namespace

class tst_SvUDIDToolsIdentifiers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The last character carries weight 1, so changing it from 10 to 1 moves the sum off 1 modulo
    // 11.
    void identityCheckFormula()
    {
        // The standard's own example number and one digit changed.
        QVERIFY(passesIdentityCheck(QStringLiteral("11010519491231002X")));
        QVERIFY(!passesIdentityCheck(QStringLiteral("110105194912310021")));
    }

    void randomKey()
    {
        const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        QSet<QString> keys;
        QSet<QChar> seen;
        // Each of 200 keys must be 16 characters from the 36-character alphabet, with no character
        // twice in a key, and all 200 keys must differ.
        for (int round = 0; round < 200; ++round) {
            const QString key = SvUDIDTools::randomKey();
            QCOMPARE(key.size(), 16);
            QSet<QChar> characters;
            for (const QChar c : key) {
                QVERIFY2(alphabet.contains(c), qPrintable(key));
                characters.insert(c);
            }
            QVERIFY2(characters.size() == 16, qPrintable(key + QStringLiteral(" repeats a character")));
            keys.insert(key);
            seen.unite(characters);
        }
        QCOMPARE(keys.size(), 200);
        // Every character of the alphabet turns up somewhere.
        QCOMPARE(seen.size(), 36);
    }

    // -99 marks the row that calls the default overload, which gives six digits. Zero and negative
    // counts give an empty string.
    void generateTradeNO_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length");
        QTest::newRow("default six") << -99 << 6;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("twenty") << 20 << 20;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -3 << 0;
    }
    void generateTradeNO()
    {
        QFETCH(int, count);
        QFETCH(int, length);
        const QString digits =
            count == -99 ? SvUDIDTools::generateTradeNO() : SvUDIDTools::generateTradeNO(count);
        QCOMPARE(digits.size(), length);
        // Even an empty result must be a non-null string. The pattern's "*" accepts the empty
        // case.
        QVERIFY(!digits.isNull());
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]*$")).match(digits).hasMatch(), qPrintable(digits));
    }

    void digitsDifferWithinOneSecond()
    {
        // Reseeding from the clock on every call would give the same digits all second long.
        QSet<QString> numbers;
        // 50 twelve-digit numbers drawn in quick succession must all differ and, together, use all
        // ten digits.
        for (int i = 0; i < 50; ++i)
            numbers.insert(SvUDIDTools::generateTradeNO(12));
        QCOMPARE(numbers.size(), 50);
        QSet<QChar> digits;
        for (const QString &number : std::as_const(numbers))
            for (const QChar c : number)
                digits.insert(c);
        QCOMPARE(digits.size(), 10);
    }

    void uuidString()
    {
        // Lowercase hex in 8-4-4-4-12 groups, with version 4 and the variant nibble 8 to b. Two
        // calls must differ.
        const QRegularExpression form(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        const QString first = SvUDIDTools::uuidString();
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
        QVERIFY(SvUDIDTools::uuidString() != first);
    }

    void TestIDcard()
    {
        QSet<QChar> checkCharacters;
        // 2000 draws. Each must be 17 digits and a check character, pass the local formula and be
        // accepted by checkUserIdCard.
        for (int i = 0; i < 2000; ++i) {
            const QString number = SvUDIDTools::TestIDcard();
            QCOMPARE(number.size(), 18);
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{17}[0-9X]$")).match(number).hasMatch(),
                     qPrintable(number));
            QVERIFY2(passesIdentityCheck(number), qPrintable(number));
            // The library's own validator must agree with the local formula on every generated
            // number.
            QVERIFY2(SvUDIDTools::checkUserIdCard(number), qPrintable(number));
            checkCharacters.insert(number.back());
        }
        // 1,000 possible endings reach all eleven check characters, "X" among them.
        QCOMPARE(checkCharacters.size(), 11);
        QVERIFY(checkCharacters.contains(QLatin1Char('X')));
    }

    void getIphoneNum_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("name");
        // Each row is a machine identifier and the expected name. Unlisted identifiers, other
        // device families, a lowercase prefix, a desktop identifier and the empty string all give
        // the same unknown-model text.
        const char *rows[][2] = {
            {"iPhone3,1", "iPhone4"},         {"iPhone3,2", "iPhone4"},
            {"iPhone3,3", "iPhone4"},         {"iPhone4,1", "iPhone4S"},
            {"iPhone5,1", "iPhone5"},         {"iPhone5,2", "iPhone5(GSM+CDMA)"},
            {"iPhone5,3", "iPhone5c(GSM)"},   {"iPhone5,4", "iPhone5c(GSM+CDMA)"},
            {"iPhone6,1", "iPhone5s(GSM)"},   {"iPhone6,2", "iPhone5s(GSM+CDMA)"},
            {"iPhone7,1", "iPhone6Plus"},     {"iPhone7,2", "iPhone6"},
            {"iPhone8,1", "iPhone6s"},        {"iPhone8,2", "iPhone6sPlus"},
            {"iPhone8,4", "iPhoneSE"},        {"iPhone9,1", "iPhone7"},
            {"iPhone9,2", "iPhone7Plus"},     {"iPhone10,1", "iPhone8"},
            {"iPhone10,4", "iPhone8"},        {"iPhone10,2", "iPhone8Plus"},
            {"iPhone10,5", "iPhone8Plus"},    {"iPhone10,3", "iPhoneX"},
            {"iPhone10,6", "iPhoneX"},        {"iPhone11,2", "iPhoneXS"},
            {"iPhone11,4", "iPhoneXSMax"},    {"iPhone11,6", "iPhoneXSMax"},
            {"iPhone11,8", "iPhoneXR"},       {"iPhone12,1", "iPhone11"},
            {"iPhone12,3", "iPhone11Pro"},    {"iPhone12,5", "iPhone11ProMax"},
            {"iPhone12,8", "未知iphone几代"}, {"iPhone9,3", "未知iphone几代"},
            {"iPad8,1", "未知iphone几代"},    {"iPad", "未知iphone几代"},
            {"iphone10,3", "未知iphone几代"}, {"x86_64", "未知iphone几代"},
            {"", "未知iphone几代"},
        };
        // The identifier itself is the row's tag, so the empty identifier gets an empty tag.
        for (const auto &row : rows)
            QTest::addRow("%s", row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
    }
    void getIphoneNum()
    {
        QFETCH(QString, machine);
        QFETCH(QString, name);
        QCOMPARE(SvUDIDTools::getIphoneNum(machine), name);
    }

    void thisMachineIsNoPhone()
    {
        // The test fails if uname does not finish within 5 s or prints nothing.
        QProcess uname;
        uname.start(QStringLiteral("uname"), {QStringLiteral("-m")});
        QVERIFY(uname.waitForFinished(5000));
        const QString machine = QString::fromLocal8Bit(uname.readAllStandardOutput()).trimmed();
        QVERIFY(!machine.isEmpty());
        // Device::machine must report the same hardware name as uname -m.
        QCOMPARE(Device::machine(), machine);
        // The no-argument form must give the unknown-model text on this host.
        QCOMPARE(SvUDIDTools::getIphoneNum(), QStringLiteral("未知iphone几代"));
    }
};

// No GUI is needed, so a core application runs the tests.
QTEST_GUILESS_MAIN(tst_SvUDIDToolsIdentifiers)
#include "tst_SvUDIDToolsIdentifiers.moc"
