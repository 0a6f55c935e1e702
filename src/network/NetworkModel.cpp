/*
 * Sends the app's HTTP requests through one lazily created QNetworkAccessManager and turns each
 * reply into a success or failure callback. ZeqhttpRequest (a GET or a form POST) and
 * ZeqhttpUpload (a multipart POST) check reachability, validate the URL and add common headers
 * through makeRequest. They hand the reply to track, which keeps it in m_running until finish
 * runs. finish reads the reply through parsedReply; a usable body goes to returnWithResult, which
 * picks success or failure from the envelope's code fields, while transport failures go through
 * transportFailure, directly or deferred by failLater. checkUpdate uses the same manager and reply
 * reading, but reports only through the updateFound signal.
 */
#include "network/NetworkModel.h"

#include "app/Version.h"
#include "base/KQHUDTool.h"
#include "platform/network/Reachability.h"
#include "platform/system/ApplicationLifetime.h"
#include "platform/system/Dispatch.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <cstring>

namespace {

const QString kLoading = QStringLiteral("正在加载");
const QString kUploading = QStringLiteral("正在上传");
const QString kTransportFailure = QStringLiteral("网络连接异常");
const QString kMalformedReply = QStringLiteral("返回数据有误");
const QString kNotReachable = QStringLiteral("没有可用网络，请在设置中开启网络");

// Matched against the reply's media type after its parameters are cut off and it is trimmed and
// lowercased.
const QSet<QByteArray> kAcceptedContentTypes = {
    "text/plain", "multipart/form-data", "application/json",         "text/html",
    "image/jpeg", "image/png",           "application/octet-stream", "text/json",
};

// Characters of a GET URL that are percent-encoded besides everything outside 7-bit ASCII.
constexpr char kGetEscaped[] = "#%^{}\"[]|\\<> ";

// The text form of a form value.
QString textOf(const QVariant &value)
{
    // Booleans become 1 and 0 rather than QVariant's "true" and "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Other values use QVariant's own conversion; a type with no text form gives an empty string.
    return value.toString();
}

QByteArray escaped(const QString &text)
{
    // Unreserved characters, "?" and "/" stay; everything else is escaped.
    return QUrl::toPercentEncoding(text, "?/");
}

// key=value pairs of a form body; lists become key[]=v, dictionaries key[sub]=v, null a bare key.
void appendPairs(QList<QByteArray> &pairs, const QString &key, const QVariant &value)
{
    // Nesting recurses, and escaped() then encodes the brackets: {a: {b: [1, 2]}} yields
    // a%5Bb%5D%5B%5D=1&a%5Bb%5D%5B%5D=2.
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            appendPairs(pairs, key + QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value());
    } else if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            appendPairs(pairs, key + QStringLiteral("[]"), element);
    } else if (!value.isValid() || value.isNull()) {
        // An invalid or null value adds the key alone, with no '='.
        pairs.append(escaped(key));
    } else {
        pairs.append(escaped(key) + '=' + escaped(textOf(value)));
    }
}

QByteArray formBody(const QVariantMap &param)
{
    QList<QByteArray> pairs;
    // QVariantMap iterates in key order, so the pairs come out sorted by top-level key.
    for (auto it = param.constBegin(); it != param.constEnd(); ++it)
        appendPairs(pairs, it.key(), it.value());
    return pairs.join('&');
}

// What a plain HTTP client accepts as a URL: printable ASCII without blanks, http or https, a host.
std::optional<QUrl> strictUrl(const QString &text)
{
    // A single blank, control, non-ASCII or listed character rejects the whole text before QUrl
    // parses it.
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || QStringLiteral("\"<>\\^`{|}").contains(c))
            return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    // The scheme is compared in lower case, so HTTPS is accepted as well.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString escapedGetUrl(const QString &text)
{
    QString out;
    const QByteArray utf8 = text.toUtf8();
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        // Works on UTF-8 bytes, so each non-ASCII byte is escaped on its own: é (C3 A9) becomes
        // %C3%A9. Because '%' is listed, an address that already holds %20 becomes %2520. A NUL
        // byte counts as listed too, since strchr finds the terminator, and becomes %00.
        if (c >= 0x80 || std::strchr(kGetEscaped, byte))
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QLatin1Char(byte);
    }
    return out;
}

// The integer a code value stands for: a number (fraction dropped, clamped to 64 bits), true/false as
// 1/0, or a text that is a decimal integer. A null, any other text or any other value stands for no code.
std::optional<qint64> codeOf(const QJsonValue &value)
{
    // A number beyond the 64-bit range stands for the nearest code there is.
    if (value.isDouble() || value.isBool())
        return VersionFile::integerValue(value);
    if (value.isString()) {
        // Whitespace around the number and one sign are allowed: " -12 " gives -12, while "1.0" or
        // "1e3" give none. Digits beyond the 64-bit range make toLongLong fail, which also gives
        // none.
        static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
        const QString text = value.toString();
        if (!decimal.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        const qint64 code = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(code) : std::nullopt;
    }
    return std::nullopt;
}

// A message value as text: text as it is, a number as its decimal text; anything else (null
// included) is no message.
QString messageOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return {};
}

// The JSON of a finished reply (undefined for an empty body), or none when the transport failed: any
// error of the client (no connection, time-out, an aborted or cut-off reply, a status of 400 or more),
// a status outside 200..299, a content type outside the accepted list, or a body that is not JSON.
std::optional<QJsonValue> parsedReply(QNetworkReply *reply)
{
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    // Read before the error checks; an unreadable reply counts as an empty body.
    const QByteArray body = reply->isReadable() ? reply->readAll() : QByteArray();
    QByteArray mime = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // "application/json; charset=utf-8" is reduced to "application/json".
    if (const qsizetype semicolon = mime.indexOf(';'); semicolon >= 0)
        mime.truncate(semicolon);
    mime = mime.trimmed().toLower();

    // A reply with no HTTP status attribute at all fails too.
    if (reply->error() != QNetworkReply::NoError || !statusAttribute.isValid() || status < 200 ||
        status > 299)
        return std::nullopt;
    // A missing content type passes only when the body is empty as well, which parsedBody then
    // reads as undefined.
    if (!kAcceptedContentTypes.contains(mime) && !(mime.isEmpty() && body.isEmpty()))
        return std::nullopt;
    return NetworkModel::parsedBody(body);
}

} // namespace

// One request in flight: what to do when its reply ends.
struct NetworkModel::Pending
{
    Kind kind = Kind::Post;
    bool controlHud = false;
    bool isShow = false;
    // Either callback may be empty; every place that calls one checks it first.
    FinishedBlock finished;
    FailedBlock failed;
};

NetworkModel *NetworkModel::sharedNetworkModel()
{
    static QPointer<NetworkModel> shared;
    // If the model has been deleted, the QPointer is null and a new model is made.
    if (!shared) {
        shared = new NetworkModel(nullptr);
        deleteWithApplication(shared);
    }
    return shared;
}

NetworkModel::NetworkModel(QObject *parent) : QObject(parent), m_versionFileUrl(Version::versionFileUrl()) {}

QNetworkAccessManager *NetworkModel::httpsession()
{
    if (!m_httpsession) {
        m_httpsession = std::make_unique<QNetworkAccessManager>();
        // A timeout set before the manager existed is applied here. setHttpsession and
        // setTimeoutInterval keep the two in step afterwards.
        m_httpsession->setTransferTimeout(m_timeoutMs);
    }
    return m_httpsession.get();
}

void NetworkModel::setHttpsession(std::unique_ptr<QNetworkAccessManager> session)
{
    // A null session is allowed; the next httpsession() call then creates a default one.
    m_httpsession = std::move(session);
    if (m_httpsession)
        m_httpsession->setTransferTimeout(m_timeoutMs);
}

void NetworkModel::setTimeoutInterval(int ms)
{
    m_timeoutMs = ms;
    if (m_httpsession)
        m_httpsession->setTransferTimeout(ms);
}

void NetworkModel::setNetworkStats(int networkStats)
{
    // admit() treats 0 as unreachable, and any other value lets requests through.
    m_networkStats = networkStats;
}

QString NetworkModel::DataTOjsonString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash is dropped and the next character is kept as it is, so \" becomes " and \n
        // becomes a plain n. A lone backslash at the end is dropped.
        if (text.at(i) == QLatin1Char('\\')) {
            if (++i < text.size())
                out += text.at(i);
            continue;
        }
        out += text.at(i);
    }
    // Spaces and line breaks are removed everywhere, inside string values too: "a b" becomes "ab".
    out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('\n'));
    out.remove(QLatin1Char('\r'));
    return out;
}

QString NetworkModel::JsonTogetParamter(const QVariantMap &param, const QString &gurl)
{
    QString url = gurl;
    bool first = true;
    for (auto it = param.constBegin(); it != param.constEnd(); ++it) {
        // Keys and values go in as given; ZeqhttpRequest has already escaped them. In key order,
        // {b:2, a:1} on /x gives /x?a=1&b=2.
        url +=
            (first ? QStringLiteral("?%1=%2") : QStringLiteral("&%1=%2")).arg(it.key(), textOf(it.value()));
        first = false;
    }
    return url;
}

std::optional<QJsonValue> NetworkModel::parsedBody(const QByteArray &body)
{
    // An empty body or a single space means no content, not bad JSON.
    if (body.isEmpty() || body == " ")
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QJsonValue NetworkModel::dictionaryWithJsonString(const QString &text)
{
    // Null text and text that is not JSON both give undefined.
    if (text.isNull())
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (document.isArray())
        return document.array();
    return document.object();
}

bool NetworkModel::admit(bool isShow) const
{
    // A refused request returns synchronously: neither the finished nor the failed callback ever
    // runs.
    if (m_networkStats != 0)
        return true;
    if (isShow)
        KQHUDShowInfo(kNotReachable);
    return false;
}

QNetworkRequest NetworkModel::makeRequest(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setRawHeader("app-version", Version::shortVersion().toUtf8());
    request.setRawHeader("versioncode", Version::build().toUtf8());
    request.setRawHeader("enc", "true");
    request.setRawHeader("device", "ios");
    // Set on each request as well, so the request keeps this timeout even on a session that was
    // replaced.
    request.setTransferTimeout(m_timeoutMs);
    return request;
}

void NetworkModel::ZeqhttpRequest(qint64 type, const QVariantMap &param, const QString &url, bool controlHud,
                                  bool isShow, FinishedBlock finshedBlock, FailedBlock failedBlock)
{
    if (!admit(isShow))
        return;
    if (isShow)
        KQHUDShowLoading(kLoading);

    // Type 0 is a GET; any other value posts the parameters as a form body.
    if (type == 0) {
        // The address is escaped first; the parameters are escaped too before they are appended, so
        // that a value cannot break the address.
        QVariantMap escapedParam;
        for (auto it = param.constBegin(); it != param.constEnd(); ++it)
            escapedParam.insert(QString::fromLatin1(escaped(it.key())),
                                QString::fromLatin1(escaped(textOf(it.value()))));
        // The base address is escaped with escapedGetUrl, then the already encoded pairs are
        // appended, and strictUrl rejects whatever is still unsendable.
        const QString full = JsonTogetParamter(escapedParam, escapedGetUrl(url));
        const std::optional<QUrl> target = strictUrl(full);
        if (!target) {
            failLater(Kind::Get, controlHud, isShow, std::move(failedBlock));
            return;
        }
        QNetworkRequest request = makeRequest(*target);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json; charset=utf-8"));
        track(httpsession()->get(request), Kind::Get, controlHud, isShow, std::move(finshedBlock),
              std::move(failedBlock));
        return;
    }

    const std::optional<QUrl> target = strictUrl(url);
    if (!target) {
        failLater(Kind::Post, controlHud, isShow, std::move(failedBlock));
        return;
    }
    QNetworkRequest request = makeRequest(*target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    track(httpsession()->post(request, formBody(param)), Kind::Post, controlHud, isShow,
          std::move(finshedBlock), std::move(failedBlock));
}

void NetworkModel::ZeqhttpUpload(qint64 type, const QVariantMap &param, const QList<QByteArray> &files,
                                 const QString &url, bool controlHud, bool isShow, FinishedBlock finshedBlock,
                                 FailedBlock failedBlock)
{
    if (!admit(isShow))
        return;
    if (isShow)
        KQHUDShowProgress(kUploading, 0.0);

    const std::optional<QUrl> target = strictUrl(url);
    if (!target) {
        failLater(Kind::Upload, controlHud, isShow, std::move(failedBlock));
        return;
    }

    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (auto it = param.constBegin(); it != param.constEnd(); ++it) {
        QHttpPart field;
        field.setHeader(QNetworkRequest::ContentDispositionHeader,
                        QStringLiteral("form-data; name=\"%1\"").arg(it.key()).toUtf8());
        field.setBody(textOf(it.value()).toUtf8());
        multipart->append(field);
    }
    // Only type 1 attaches files, each as a part named pdffile with the same file name; other
    // types send the fields alone.
    if (type == 1) {
        for (const QByteArray &file : files) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QByteArray("form-data; name=\"pdffile\"; filename=\"pdffile.pdf\""));
            part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/pdf"));
            part.setBody(file);
            multipart->append(part);
        }
    }

    QNetworkReply *reply = httpsession()->post(makeRequest(*target), multipart.get());
    // The reply becomes the multipart's parent, so the multipart is deleted along with the reply.
    multipart.release()->setParent(reply);
    connect(reply, &QNetworkReply::uploadProgress, this, [](qint64 sent, qint64 total) {
        // An unknown total (0 or -1) is skipped, so there is no division by zero and no negative
        // fraction.
        if (total > 0)
            KQHUDShowProgress(kUploading, double(sent) / double(total));
    });
    track(reply, Kind::Upload, controlHud, isShow, std::move(finshedBlock), std::move(failedBlock));
}

void NetworkModel::track(QNetworkReply *reply, Kind kind, bool controlHud, bool isShow,
                         FinishedBlock finished, FailedBlock failed)
{
    // Shared, so the finished lambda holds the callbacks without copying them.
    auto pending =
        std::make_shared<Pending>(Pending{kind, controlHud, isShow, std::move(finished), std::move(failed)});
    // m_running lets cancelAllRequest abort every tracked reply.
    m_running.insert(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, pending] { finish(reply, pending); });
}

void NetworkModel::finish(QNetworkReply *reply, const std::shared_ptr<Pending> &pending)
{
    m_running.remove(reply);
    // deleteLater keeps the reply alive until control returns to the event loop, so parsedReply
    // can still read it below.
    reply->deleteLater();

    const std::optional<QJsonValue> result = parsedReply(reply);
    if (!result) {
        // An aborted reply also arrives here, as a transport failure.
        transportFailure(pending->kind, pending->controlHud, pending->isShow, pending->failed);
        return;
    }

    const bool isShow = pending->isShow;
    const bool controlHud = pending->controlHud;
    returnWithResult(
        *result, false,
        [isShow, finished = pending->finished](const QJsonValue &value, const Dictionary &dictionary) {
            // The HUD is cleared, or replaced with the message, before the caller's own callback
            // runs.
            if (isShow)
                KQHUDDismiss();
            if (finished)
                finished(value, dictionary);
        },
        [isShow, controlHud, failed = pending->failed](qint64 code, const QString &msg,
                                                       const Dictionary &dictionary) {
            // With controlHud set, the caller shows its own message, and only the callback runs.
            if (isShow && !controlHud)
                KQHUDShowError(msg);
            if (failed)
                failed(code, msg, dictionary);
        });
}

void NetworkModel::transportFailure(Kind kind, bool controlHud, bool isShow, const FailedBlock &failed) const
{
    // A failed GET only shows the HUD error; its failed callback is never called.
    if (kind == Kind::Get) {
        if (isShow)
            KQHUDShowError(kTransportFailure);
        return;
    }
    if (isShow && !controlHud)
        KQHUDShowError(kTransportFailure);
    if (failed)
        failed(kTransportFailureCode, kTransportFailure, std::nullopt);
}

void NetworkModel::failLater(Kind kind, bool controlHud, bool isShow, FailedBlock failed)
{
    // An address no client can send to fails like an unreachable server: later, on the main queue.
    Dispatch::main(this, [this, kind, controlHud, isShow, failed = std::move(failed)] {
        transportFailure(kind, controlHud, isShow, failed);
    });
}

void NetworkModel::returnWithResult(const QJsonValue &result, bool Decrypt, const FinishedBlock &successblock,
                                    const FailedBlock &failblock) const
{
    Q_UNUSED(Decrypt);
    // A top-level array, or the undefined from an empty body, goes straight to success with no
    // dictionary.
    if (!result.isObject()) {
        if (successblock)
            successblock(result, std::nullopt);
        return;
    }
    const QJsonObject dictionary = result.toObject();
    // A null (or unreadable) code counts as no code at all, so that a broken envelope never passes as
    // a success.
    const std::optional<qint64> errorCode = codeOf(dictionary.value(QStringLiteral("errorCode")));
    const std::optional<qint64> code = codeOf(dictionary.value(QStringLiteral("code")));
    // errorCode wins when both are usable, and the message then comes from errorMsg, otherwise
    // from msg. For example, {"code":"0"} succeeds, while {"errorCode":3,"errorMsg":"x","code":0}
    // fails with 3 and "x".
    if (errorCode || code) {
        const bool isErrorCode = errorCode.has_value();
        const qint64 value = isErrorCode ? *errorCode : *code;
        if (value == 0) {
            if (successblock)
                successblock(dictionary, dictionary);
        } else if (failblock) {
            failblock(
                value,
                messageOf(dictionary.value(isErrorCode ? QStringLiteral("errorMsg") : QStringLiteral("msg"))),
                dictionary);
        }
        return;
    }
    // An object with no usable code, such as {"code":null} or {"data":1}, fails with
    // kMalformedReplyCode.
    if (failblock)
        failblock(kMalformedReplyCode, kMalformedReply, std::nullopt);
}

void NetworkModel::cancelAllRequest()
{
    // Iterates a copy, because each abort finishes its reply, and finish removes it from m_running
    // while the loop runs.
    const QSet<QNetworkReply *> running = m_running;
    for (QNetworkReply *reply : running)
        reply->abort();
}

void NetworkModel::checkUpdate()
{
    // Captured now, so the offer is judged against the build that started the check.
    const QString runningBuild = Version::build();
    // At most one check runs at a time; an earlier one is aborted and ends silently.
    cancelUpdateCheck();

    QNetworkRequest request = makeRequest(m_versionFileUrl);
    // Always fetched from the network, never from a cached copy of the version file.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = httpsession()->get(request);
    m_updateCheck = reply;
    m_running.insert(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, runningBuild] {
        m_running.remove(reply);
        reply->deleteLater();
        const std::optional<QJsonValue> result = parsedReply(reply);
        // Any failure ends the check silently: no HUD and no signal.
        if (!result)
            return;
        // updateFound is emitted only when VersionFile::offerFrom returns an offer for this build.
        if (const std::optional<VersionFile::Offer> offer = VersionFile::offerFrom(*result, runningBuild))
            Q_EMIT updateFound(*offer);
    });
}

void NetworkModel::cancelUpdateCheck()
{
    // Aborting finishes the reply at once, as a failure: silent.
    if (m_updateCheck)
        m_updateCheck->abort();
}

void NetworkModel::startMonitoring()
{
    Reachability &monitor = Reachability::sharedManager();
    // The block holds a QPointer, so a status change that arrives after the model is deleted is
    // dropped.
    monitor.setReachabilityStatusChangeBlock([model = QPointer<NetworkModel>(this)](int status) {
        if (model)
            model->setNetworkStats(status);
    });
    monitor.startMonitoring();
}
