// Random keys and numbers, UUIDs, test identity numbers and phone model names of SvUDIDTools.

#include "common/SvUDIDTools.h"

#include "platform/system/Device.h"

#include <QHash>
#include <QRandomGenerator>
#include <QUuid>

#include <array>
#include <utility>

namespace {

// Region code and birth date of the test identity numbers ("yyyyMMdd").
constexpr char kTestIdPrefix[] = "11010519900307";

// GB 11643-1999: weights of the first 17 digits and the check character for each sum modulo 11.
constexpr std::array<int, 17> kIdWeights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// Indexed by the weighted sum modulo 11: a remainder of 2 gives 'X'.
constexpr char kIdCheckCharacters[] = "10X98765432";

// Needs at least 17 characters that are digits; only the first 17 are read.
QChar identityCheckCharacter(const QString &seventeenDigits)
{
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += seventeenDigits.at(i).digitValue() * kIdWeights[std::size_t(i)];
    return QLatin1Char(kIdCheckCharacters[sum % 11]);
}

const QHash<QString, QString> &iphoneNames()
{
    // Built once on the first call; the static's initialisation runs only once, even with several
    // threads.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        const std::pair<const char *, const char *> rows[] = {
            {"iPhone3,1", "iPhone4"},       {"iPhone3,2", "iPhone4"},
            {"iPhone3,3", "iPhone4"},       {"iPhone4,1", "iPhone4S"},
            {"iPhone5,1", "iPhone5"},       {"iPhone5,2", "iPhone5(GSM+CDMA)"},
            {"iPhone5,3", "iPhone5c(GSM)"}, {"iPhone5,4", "iPhone5c(GSM+CDMA)"},
            {"iPhone6,1", "iPhone5s(GSM)"}, {"iPhone6,2", "iPhone5s(GSM+CDMA)"},
            {"iPhone7,1", "iPhone6Plus"},   {"iPhone7,2", "iPhone6"},
            {"iPhone8,1", "iPhone6s"},      {"iPhone8,2", "iPhone6sPlus"},
            {"iPhone8,4", "iPhoneSE"},      {"iPhone9,1", "iPhone7"},
            {"iPhone9,2", "iPhone7Plus"},   {"iPhone10,1", "iPhone8"},
            {"iPhone10,4", "iPhone8"},      {"iPhone10,2", "iPhone8Plus"},
            {"iPhone10,5", "iPhone8Plus"},  {"iPhone10,3", "iPhoneX"},
            {"iPhone10,6", "iPhoneX"},      {"iPhone11,2", "iPhoneXS"},
            {"iPhone11,4", "iPhoneXSMax"},  {"iPhone11,6", "iPhoneXSMax"},
            {"iPhone11,8", "iPhoneXR"},     {"iPhone12,1", "iPhone11"},
            {"iPhone12,3", "iPhone11Pro"},  {"iPhone12,5", "iPhone11ProMax"},
        };
        for (const auto &[machine, name] : rows)
            table.insert(QLatin1String(machine), QString::fromUtf8(name));
        return table;
    }();
    return names;
}

} // namespace

// A Fisher-Yates shuffle of the 36 characters, of which the first 16 are kept, so the key never
// repeats a character.
QString SvUDIDTools::randomKey()
{
    QString characters = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QRandomGenerator *random = QRandomGenerator::system();
    const int count = int(characters.size());
    for (int i = 0; i < count; ++i) {
        // j lies in [i, count - 1], so each remaining character is equally likely to land at i.
        const int j = i + int(random->bounded(quint32(count - i)));
        std::swap(characters[i], characters[j]);
    }
    return characters.left(16);
}

QString SvUDIDTools::generateTradeNO(int n)
{
    // A count of zero or less gives an empty string.
    if (n < 1)
        return QString(QLatin1String(""));
    // One shared secure source: calls in the same second give different digits.
    QRandomGenerator *random = QRandomGenerator::system();
    QString digits(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        digits[i] = QLatin1Char(char('0' + random->bounded(10)));
    return digits;
}

QString SvUDIDTools::uuidString()
{
    // 36 lower-case characters with hyphens and no braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString SvUDIDTools::TestIDcard()
{
    // The 14-character prefix plus 3 random digits makes the 17 that the check character is
    // computed over, 18 characters in all.
    const QString body = QLatin1String(kTestIdPrefix) + generateTradeNO(3);
    return body + identityCheckCharacter(body);
}

QString SvUDIDTools::getIphoneNum()
{
    return getIphoneNum(Device::machine());
}

QString SvUDIDTools::getIphoneNum(const QString &machine)
{
    // A machine not in the table gives the fallback text.
    return iphoneNames().value(machine, QStringLiteral("未知iphone几代"));
}
