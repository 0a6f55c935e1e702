// The date utilities that read outside text. The input is up to three lines: two texts and a pattern.
// Dates depending on the present use a fixed one, so that an input always does the same.

#include "FuzzCheck.h"

#include "common/SvUDIDTools.h"

#include <QTimeZone>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList fields = fuzz::fieldsOf(fuzz::bytesOf(data, size), 3);
    const QString &first = fields[0];
    const QString &second = fields[1];
    const QString &pattern = fields[2];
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
