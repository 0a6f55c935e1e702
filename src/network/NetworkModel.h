#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "network/VersionFile.h"

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

// The application's single HTTP service. Every request to the dealership server goes through
// ZeqhttpRequest: it refuses to send while the network is not reachable, shows the loading overlay,
// sends the form, checks the JSON reply against the server's envelope and ends in exactly one of the
// two callbacks (none for a refused request or a failed GET).
//
// Results: `result` is the parsed reply (an object or an array), or undefined when the reply had
// none (empty body); `dictionary` is the reply object where the result check hands one over.
// Main thread: requests are made there and every callback runs there.
class NetworkModel final : public QObject
{
    Q_OBJECT
public:
    using Dictionary = std::optional<QJsonObject>;
    using FinishedBlock = std::function<void(const QJsonValue &result, const Dictionary &dictionary)>;
    // A missing or null message arrives as a null string.
    using FailedBlock = std::function<void(qint64 code, const QString &msg, const Dictionary &dictionary)>;

    static constexpr int kTimeoutMs = 12000;
    static constexpr qint64 kTransportFailureCode = 3;
    static constexpr qint64 kMalformedReplyCode = -99;

    // The one instance, made on first use and kept while the application object lives.
    [[nodiscard]] static NetworkModel *sharedNetworkModel();

    // The HTTP client, made on first use with the fixed settings.
    [[nodiscard]] QNetworkAccessManager *httpsession();
    void setHttpsession(std::unique_ptr<QNetworkAccessManager> session);

    // Time-out of every request, 12 s unless changed (tests shorten it).
    [[nodiscard]] int timeoutInterval() const { return m_timeoutMs; }
    void setTimeoutInterval(int ms);

    // Backslashes removed (each one keeps the character after it), then every space, line feed and
    // carriage return.
    [[nodiscard]] static QString DataTOjsonString(const QString &text);

    // type 1: form-encoded POST; type 0: GET. url is the full URL.
    void ZeqhttpRequest(qint64 type, const QVariantMap &param, const QString &url, bool controlHud,
                        bool isShow, FinishedBlock finshedBlock, FailedBlock failedBlock);

    // Multipart POST of the parameters as fields and, for type 1, each file as a PDF part "pdffile".
    void ZeqhttpUpload(qint64 type, const QVariantMap &param, const QList<QByteArray> &files,
                       const QString &url, bool controlHud, bool isShow, FinishedBlock finshedBlock,
                       FailedBlock failedBlock);

    // The result check of a parsed reply (undefined = no result). Decrypt has no effect.
    void returnWithResult(const QJsonValue &result, bool Decrypt, const FinishedBlock &successblock,
                          const FailedBlock &failblock) const;

    // The JSON of a reply body that came with an accepted status and content type: undefined for an
    // empty body (or a single space), none for a body that is not JSON.
    [[nodiscard]] static std::optional<QJsonValue> parsedBody(const QByteArray &body);

    // The parsed JSON of the text (an object or an array), or undefined for no text or bad JSON.
    [[nodiscard]] static QJsonValue dictionaryWithJsonString(const QString &text);

    // Ends every running request as a transport failure.
    void cancelAllRequest();

    // Starts the shared reachability monitor; its reports set networkStats.
    void startMonitoring();

    // The update check of the launch: a GET of the version file with the fixed headers and the
    // time-out, never answered from a cache, whatever the reachability says, with no overlay. Emits
    // updateFound when the file names a build strictly above the running one; every failure is
    // silent. A new check replaces one still running.
    void checkUpdate();
    // Ends a running update check without a result (the application that asked is going).
    void cancelUpdateCheck();
    // Where checkUpdate reads the version file: the build's setting unless changed.
    [[nodiscard]] QUrl versionFileUrl() const { return m_versionFileUrl; }
    void setVersionFileUrl(const QUrl &url) { m_versionFileUrl = url; }

    // url + "?k=v" for the first pair and "&k=v" for the others, in the dictionary's key order,
    // nothing escaped.
    [[nodiscard]] static QString JsonTogetParamter(const QVariantMap &param, const QString &gurl);

    // -1 not yet known, 0 not reachable, 1 mobile data, 2 Wi-Fi; 0 until the first report.
    [[nodiscard]] int networkStats() const { return m_networkStats; }
    void setNetworkStats(int networkStats);

Q_SIGNALS:
    // The version file offers a newer build: the application shows the update prompt.
    void updateFound(const VersionFile::Offer &offer);

private:
    explicit NetworkModel(QObject *parent);

    enum class Kind
    {
        Post,
        Get,
        Upload
    };
    struct Pending;

    [[nodiscard]] QNetworkRequest makeRequest(const QUrl &url) const;
    void track(QNetworkReply *reply, Kind kind, bool controlHud, bool isShow, FinishedBlock finished,
               FailedBlock failed);
    void finish(QNetworkReply *reply, const std::shared_ptr<Pending> &pending);
    void transportFailure(Kind kind, bool controlHud, bool isShow, const FailedBlock &failed) const;
    void failLater(Kind kind, bool controlHud, bool isShow, FailedBlock failed);
    // Refuses when the network is not reachable; true when the request may go.
    [[nodiscard]] bool admit(bool isShow) const;

    int m_networkStats = 0;
    int m_timeoutMs = kTimeoutMs;
    std::unique_ptr<QNetworkAccessManager> m_httpsession;
    QUrl m_versionFileUrl;
    // Replies still running; they belong to the client.
    QSet<QNetworkReply *> m_running;
    // The update check's reply while it runs; it belongs to the client.
    QPointer<QNetworkReply> m_updateCheck;
};
