// A reply body of the dealership server, taken as every request of the application takes it:
// NetworkModel::parsedBody, then the result check returnWithResult with its two callbacks.
//
// Which callback runs, with what, is checked against the server's result envelope written out here
// from its rule, not from the code under test: a reply that is no object succeeds with itself and no
// dictionary; an object is decided by "errorCode" when that holds a code, otherwise by "code": code 0
// succeeds with the object as result and dictionary, any other code fails with that code, the message
// under "errorMsg" (or "msg") and the object; an object with no code fails with -99, "返回数据有误" and
// no dictionary. Codes whose reading the rule leaves open (texts outside ASCII, more digits than 64 bits
// hold) are only checked to end in exactly one callback.

#include "FuzzCheck.h"

#include "network/NetworkModel.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <cmath>

namespace {

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "fuzz_reply_body";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// What a code value says: no code at all, a code (exact, or only known to be non-zero for numbers too
// large to hold exactly), or nothing the rule decides.
struct Code
{
    enum State
    {
        None,
        Known,
        Open
    } state = None;
    qint64 value = 0;
    bool exact = true;
};

bool isAsciiBlank(ushort c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A text code: ASCII blanks, an optional sign, decimal digits, ASCII blanks.
Code textCode(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return {Code::Open};
    }
    qsizetype i = 0;
    while (i < text.size() && isAsciiBlank(text[i].unicode()))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        ++i;
    const QString digits = text.mid(digitsStart, i - digitsStart);
    while (i < text.size() && isAsciiBlank(text[i].unicode()))
        ++i;
    if (digits.isEmpty() || i != text.size())
        return {Code::None};
    qsizetype firstSignificant = 0;
    while (firstSignificant < digits.size() - 1 && digits[firstSignificant] == QLatin1Char('0'))
        ++firstSignificant;
    if (digits.size() - firstSignificant > 18)
        return {Code::Open};
    qint64 value = 0;
    for (qsizetype k = firstSignificant; k < digits.size(); ++k)
        value = value * 10 + (digits[k].unicode() - '0');
    return {Code::Known, negative ? -value : value};
}

Code codeOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        // The fraction is dropped; beyond 2^53 only the sign is sure.
        const double number = std::trunc(value.toDouble());
        if (std::fabs(number) < 9007199254740992.0)
            return {Code::Known, qint64(number)};
        return {Code::Known, number < 0 ? -1 : 1, false};
    }
    case QJsonValue::Bool:
        return {Code::Known, value.toBool() ? 1 : 0};
    case QJsonValue::String:
        return textCode(value.toString());
    default:
        return {Code::None};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    application();
    const std::optional<QJsonValue> result = NetworkModel::parsedBody(fuzz::bytesOf(data, size));
    if (!result)
        return 0;

    int finished = 0;
    int failed = 0;
    QJsonValue successValue;
    NetworkModel::Dictionary successDictionary;
    qint64 failedCode = 0;
    QString failedMessage;
    NetworkModel::Dictionary failedDictionary;
    NetworkModel::sharedNetworkModel()->returnWithResult(
        *result, false,
        [&](const QJsonValue &value, const NetworkModel::Dictionary &dictionary) {
            ++finished;
            successValue = value;
            successDictionary = dictionary;
        },
        [&](qint64 code, const QString &message, const NetworkModel::Dictionary &dictionary) {
            ++failed;
            failedCode = code;
            failedMessage = message;
            failedDictionary = dictionary;
        });
    FUZZ_CHECK(finished + failed == 1);

    if (!result->isObject()) {
        FUZZ_CHECK(finished == 1 && successValue == *result && !successDictionary);
        return 0;
    }
    const QJsonObject object = result->toObject();
    QLatin1String messageKey("errorMsg");
    Code code = codeOf(object.value(QLatin1String("errorCode")));
    if (code.state == Code::None) {
        messageKey = QLatin1String("msg");
        code = codeOf(object.value(QLatin1String("code")));
    }
    switch (code.state) {
    case Code::Open:
        break;
    case Code::None:
        FUZZ_CHECK(failed == 1 && failedCode == -99 && failedMessage == QStringLiteral("返回数据有误") &&
                   !failedDictionary);
        break;
    case Code::Known:
        if (code.value == 0) {
            FUZZ_CHECK(finished == 1 && successValue == *result && successDictionary == object);
            break;
        }
        FUZZ_CHECK(failed == 1 && failedDictionary == object);
        FUZZ_CHECK(code.exact ? failedCode == code.value
                              : (failedCode < 0) == (code.value < 0) && failedCode != 0);
        const QJsonValue message = object.value(messageKey);
        if (message.isString())
            FUZZ_CHECK(failedMessage == message.toString());
        else if (message.isUndefined())
            FUZZ_CHECK(failedMessage.isEmpty());
        break;
    }
    return 0;
}
