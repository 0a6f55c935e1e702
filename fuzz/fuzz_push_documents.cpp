// A pushed document set, taken as the document screens take it: the line through
// PushProtocol::readLine and parseMessage, the documents ("pdf") through DocumentSet::pagesOf (the
// page-image screen) and the ids through DocumentSet::idText (what the signature upload writes).
// Pages keep their places and texts; an id is written as a whole number is written, and stands for
// the number or digits it was given as.

#include "FuzzCheck.h"

#include "push/DocumentSet.h"
#include "push/PushProtocol.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

void checkId(const QJsonValue &value)
{
    const QString text = DocumentSet::idText(value);
    if (text.isEmpty())
        return;
    // Digits only, written as a number is written: no sign, no grouping, no leading zero.
    for (const QChar c : text)
        FUZZ_CHECK(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    FUZZ_CHECK(text == QLatin1String("0") || text.front() != QLatin1Char('0'));
    if (value.isString()) {
        QString digits = value.toString();
        while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
            digits.remove(0, 1);
        FUZZ_CHECK(text == digits);
    } else {
        FUZZ_CHECK(value.isDouble() && text.toDouble() == value.toDouble());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PushProtocol::ReceivedLine line = PushProtocol::readLine(fuzz::bytesOf(data, size));
    const std::optional<QJsonObject> message = PushProtocol::parseMessage(line);
    if (!message)
        return 0;
    checkId(message->value(QLatin1String("workorderid")));
    checkId(message->value(QLatin1String("workorderfileid")));

    const QJsonValue documents = message->value(QLatin1String("pdf"));
    for (const QJsonValue &entry : documents.toArray()) {
        const QStringList pages = DocumentSet::pagesOf(entry);
        if (entry.isString()) {
            FUZZ_CHECK(pages == QStringList{entry.toString()});
            continue;
        }
        const QJsonArray listed = entry.toArray();
        FUZZ_CHECK(pages.size() == listed.size());
        for (qsizetype i = 0; i < pages.size(); ++i)
            FUZZ_CHECK(listed[i].isString() ? pages[i] == listed[i].toString() : pages[i].isEmpty());
    }
    return 0;
}
