// The load reply of the inspection signing screen: its documents, their pages and file ids as the screen
// reads them.

#include "FuzzCheck.h"

#include "network/NetworkModel.h"
#include "workorders/OrderDocuments.h"

#include <QJsonArray>
#include <QJsonObject>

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
        FUZZ_CHECK(OrderDocuments::sameFile(fileId, fileId));
        FUZZ_CHECK(OrderDocuments::sameFile(fileId, previousId) ==
                   OrderDocuments::sameFile(previousId, fileId));
        previousId = fileId;
    }
    return 0;
}
