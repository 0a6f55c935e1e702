// The published version file: read as the update check reads it, against a running build picked by the
// first byte.

#include "FuzzCheck.h"

#include "category/NSStringExtension.h"
#include "network/NetworkModel.h"
#include "network/VersionFile.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString runningBuild = QString::number(data[0]);
    const std::optional<QJsonValue> reply = NetworkModel::parsedBody(fuzz::bytesOf(data + 1, size - 1));
    if (!reply)
        return 0;
    const std::optional<VersionFile::Offer> offer = VersionFile::offerFrom(*reply, runningBuild);
    if (!offer)
        return 0;
    // An offer names a build strictly above the running one.
    const QJsonObject debug = reply->toObject().value(QLatin1String("debug")).toObject();
    const std::optional<qint64> code = VersionFile::integerValue(debug.value(QLatin1String("iosversionCode")));
    FUZZ_CHECK(code && *code > NSStringExtension::integerValue(runningBuild));
    FUZZ_CHECK(offer->forced == (VersionFile::integerValue(debug.value(QLatin1String("iosForced"))) == 1));
    if (debug.value(QLatin1String("iosUrl")).isString())
        FUZZ_CHECK(offer->url == debug.value(QLatin1String("iosUrl")).toString());
    return 0;
}
