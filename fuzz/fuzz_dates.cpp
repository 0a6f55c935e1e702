// The date utilities that read outside text. The input is two lines of text; the first byte picks the
// pattern of the comparison from those the code uses (patterns come from the code, not from outside:
// one with a zone name, say, costs seconds a parse in ICU). Dates depending on the present use a
// fixed one, so that an input always does the same.

#include "FuzzCheck.h"

#include "common/SvUDIDTools.h"

#include <QTimeZone>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QStringList patterns = {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyyMMdd"),
                                         QStringLiteral("yyyy年MM月dd日 EEEE HH:mm"), QStringLiteral("yyyy-MM"),
                                         QStringLiteral("HH:mm:ss")};
    const QString &pattern = patterns[data[0] % patterns.size()];
    const QStringList fields = fuzz::fieldsOf(fuzz::bytesOf(data + 1, size - 1), 2);
    const QString &first = fields[0];
    const QString &second = fields[1];
    const QDateTime now(QDate(2024, 2, 29), QTime(23, 59, 58), QTimeZone::utc());

    const qint64 milliseconds = SvUDIDTools::TimeToLont(first);
    FUZZ_CHECK(milliseconds % 1000 == 0);
    const double endTime = SvUDIDTools::LongEndTime(first, now);
    FUZZ_CHECK(endTime == std::trunc(endTime));
    (void)SvUDIDTools::Stringformatime(first);
    (void)SvUDIDTools::DataValidityTime(first, now.date());
    (void)SvUDIDTools::coverToDateWith(first, pattern);

    // An order: a text is never before itself, and swapping the texts turns the answer round.
    const int order = SvUDIDTools::compareDate(first, second, pattern);
    FUZZ_CHECK(order >= -1 && order <= 1);
    FUZZ_CHECK(SvUDIDTools::compareDate(second, first, pattern) == -order);
    FUZZ_CHECK(SvUDIDTools::compareDate(first, first, pattern) == 0);
    return 0;
}
