/*
 * Builds moments from Beijing wall time at a fixed offset of 8 × 3600 seconds, and gives tests the
 * Chinese default locale after checking that the process zone is Asia/Shanghai.
 */
#include "support/BeijingTime.h"

#include <QLocale>
#include <QTimeZone>

namespace TestSupport {

QDateTime beijing(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone(8 * 3600));
}

void expectBeijingDevice()
{
    QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Asia/Shanghai"));
}

} // namespace TestSupport
