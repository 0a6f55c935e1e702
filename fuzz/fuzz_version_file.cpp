// The published version file, taken as the update check takes it (NetworkModel::parsedBody, then
// VersionFile::offerFrom) against a running build given by the first byte.
//
// The offer rule is checked in both directions against the file read here straight with QJsonDocument:
// there is an offer exactly when "debug" → "iosversionCode" is above the running build, it is forced
// exactly when "iosForced" is 1, and it carries the texts as they stand. Values whose reading the rule
// leaves open (true/false, null, a text that starts with a blank) decide nothing here.

#include "FuzzCheck.h"

#include "network/NetworkModel.h"
#include "network/VersionFile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// An integer as a version file gives it: a number with its fraction dropped, or a text that starts
// with an optional sign and decimal digits (what follows them does not count; no digits is 0). None when
// the value leaves it open.
std::optional<double> integerOf(const QJsonValue &value)
{
    if (value.type() == QJsonValue::Double)
        return std::trunc(value.toDouble());
    if (value.type() != QJsonValue::String)
        return std::nullopt;
    const QString text = value.toString();
    qsizetype i = 0;
    double sign = 1;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        sign = text[i] == QLatin1Char('-') ? -1 : 1;
        ++i;
    }
    if (i == 0 && !text.isEmpty() && (text[0].isSpace() || text[0].unicode() > 0x7F))
        return std::nullopt;
    double number = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        number = number * 10 + (text[i].unicode() - '0');
        if (number != 0 && ++digits > 15)
            return std::nullopt;
    }
    return sign * number;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int runningBuild = data[0];
    const QByteArray body = fuzz::bytesOf(data + 1, size - 1);
    const std::optional<QJsonValue> reply = NetworkModel::parsedBody(body);
    if (!reply)
        return 0;
    const std::optional<VersionFile::Offer> offer =
        VersionFile::offerFrom(*reply, QString::number(runningBuild));

    const QJsonValue debugValue = QJsonDocument::fromJson(body).object().value(QLatin1String("debug"));
    if (debugValue.isUndefined()) {
        FUZZ_CHECK(!offer);
        return 0;
    }
    if (!debugValue.isObject())
        return 0;
    const QJsonObject debug = debugValue.toObject();
    const QJsonValue codeValue = debug.value(QLatin1String("iosversionCode"));
    if (codeValue.isUndefined()) {
        FUZZ_CHECK(!offer);
        return 0;
    }
    const std::optional<double> code = integerOf(codeValue);
    if (!code)
        return 0;
    FUZZ_CHECK(offer.has_value() == (*code > runningBuild));
    if (!offer)
        return 0;

    const QJsonValue forced = debug.value(QLatin1String("iosForced"));
    if (forced.isUndefined())
        FUZZ_CHECK(!offer->forced);
    else if (const std::optional<double> flag = integerOf(forced))
        FUZZ_CHECK(offer->forced == (*flag == 1));
    const auto checkText = [&debug](const char *key, const std::optional<QString> &text) {
        const QJsonValue value = debug.value(QLatin1String(key));
        if (value.isString())
            FUZZ_CHECK(text == value.toString());
        else if (value.isUndefined())
            FUZZ_CHECK(!text);
    };
    checkText("iosversionName", offer->versionName);
    checkText("iosversionNote", offer->versionNote);
    checkText("iosUrl", offer->url);
    return 0;
}
