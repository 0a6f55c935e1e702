// A reply body of the dealership server: parsed as the HTTP service parses it, then put through the
// result check, which must end in exactly one of its two callbacks.

#include "FuzzCheck.h"

#include "network/NetworkModel.h"

#include <QCoreApplication>

namespace {

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "fuzz_reply_body";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    application();
    const std::optional<QJsonValue> result = NetworkModel::parsedBody(fuzz::bytesOf(data, size));
    if (!result)
        return 0;
    FUZZ_CHECK(result->isUndefined() || result->isObject() || result->isArray());

    int finished = 0;
    int failed = 0;
    qint64 failedCode = 0;
    NetworkModel::sharedNetworkModel()->returnWithResult(
        *result, false,
        [&](const QJsonValue &value, const NetworkModel::Dictionary &dictionary) {
            ++finished;
            // A success hands over the reply itself, and its object where there is one.
            FUZZ_CHECK(value == *result);
            FUZZ_CHECK(dictionary.has_value() == result->isObject());
        },
        [&](qint64 code, const QString &, const NetworkModel::Dictionary &) {
            ++failed;
            failedCode = code;
        });
    FUZZ_CHECK(finished + failed == 1);
    // Only an object can fail, and never with the success code.
    FUZZ_CHECK(failed == 0 || (result->isObject() && failedCode != 0));
    return 0;
}
