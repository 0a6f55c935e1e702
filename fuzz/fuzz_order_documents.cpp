// The load reply of the inspection signing screen, taken as the screen takes it: NetworkModel::parsedBody,
// then for each document OrderDocuments::pagesOf, and OrderDocuments::sameFile on its file id, the
// readers the screen uses on that reply.
//
// Pages keep their places and texts. Whether two file ids (here those of neighbouring documents) name
// the same document is checked against a second reading of the ids written here: equal whole numbers,
// from a JSON number or a text of decimal digits; equal values when neither is a number; never a number
// and something else. Ids whose reading is left open (fractions, numbers beyond 2^53, texts outside
// ASCII) are not compared.

#include "FuzzCheck.h"

#include "network/NetworkModel.h"
#include "workorders/OrderDocuments.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

struct FileId
{
    enum State
    {
        Number,
        Other,
        Open
    } state = Other;
    qint64 number = 0;
};

FileId fileIdOf(const QJsonValue &value)
{
    if (value.type() == QJsonValue::Double) {
        const double number = value.toDouble();
        if (number != std::trunc(number) || std::fabs(number) >= 9007199254740992.0)
            return {FileId::Open};
        return {FileId::Number, qint64(number)};
    }
    if (value.type() != QJsonValue::String)
        return {FileId::Other};
    // ASCII blanks, an optional sign, up to 18 digits (leading zeros aside), ASCII blanks.
    QByteArray text;
    for (const QChar c : value.toString()) {
        if (c.unicode() > 0x7F)
            return {FileId::Open};
        text.append(char(c.unicode()));
    }
    const QByteArray blanks(" \t\n\r\f\v");
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blanks.contains(text[begin]))
        ++begin;
    while (end > begin && blanks.contains(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end)
        return {FileId::Other};
    while (end - begin > 1 && text[begin] == '0')
        ++begin;
    for (qsizetype i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return {FileId::Other};
    }
    if (end - begin > 18)
        return {FileId::Open};
    const qint64 number = text.mid(begin, end - begin).toLongLong();
    return {FileId::Number, negative ? -number : number};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonValue> reply = NetworkModel::parsedBody(fuzz::bytesOf(data, size));
    if (!reply)
        return 0;
    const QJsonArray documents = reply->toObject().value(QLatin1String("responseData")).toArray();
    QJsonValue previousId = QJsonValue(QJsonValue::Undefined);
    for (const QJsonValue &document : documents) {
        const QStringList pages = OrderDocuments::pagesOf(document);
        const QJsonArray listed = document.toObject().value(QLatin1String("pages")).toArray();
        // Every element keeps its place; texts come through unchanged.
        FUZZ_CHECK(pages.size() == listed.size());
        for (qsizetype i = 0; i < pages.size(); ++i)
            FUZZ_CHECK(listed[i].isString() ? pages[i] == listed[i].toString() : pages[i].isEmpty());

        const QJsonValue fileId = document.toObject().value(QLatin1String("workorder_fileid"));
        const FileId a = fileIdOf(fileId);
        const FileId b = fileIdOf(previousId);
        if (a.state != FileId::Open && b.state != FileId::Open) {
            bool same = false;
            if (a.state == FileId::Number && b.state == FileId::Number)
                same = a.number == b.number;
            else if (a.state == FileId::Other && b.state == FileId::Other)
                same = fileId == previousId;
            FUZZ_CHECK(OrderDocuments::sameFile(fileId, previousId) == same);
        }
        previousId = fileId;
    }
    return 0;
}
