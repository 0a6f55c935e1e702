#pragma once

#include "devserver/HttpStandIn.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

// The built-in behaviour of the stand-in: a small dealership with staff accounts, work orders
// waiting for final inspection, their documents, and the published version file. Every reply uses
// the server's envelope: "code" (0 = success) and "msg", with "responseData" or "data" beside them.
// Main thread (the stand-in's thread).
class DealershipReplies final
{
public:
    struct Account
    {
        QString username;
        QString password; // as typed; the device sends its upper-case MD5
        QString userid;
        QString realName;
    };

    struct WorkOrder
    {
        int id = 0;
        QString carNumber;
        QString number;
        QString enteredAt;
        QString workGroups;
        bool finished = false;
    };

    explicit DealershipReplies(const HttpStandIn *server);

    [[nodiscard]] HttpStandIn::Reply reply(const HttpStandIn::Request &request);

    // The path the version file is served at ends with this.
    static constexpr const char *kVersionFileSuffix = "/appsjson/raw/master/didedizu/app.version";

    [[nodiscard]] QList<Account> accounts() const;
    void addAccount(const Account &account);
    [[nodiscard]] QList<WorkOrder> workOrders() const;
    // Replaces the work orders by count generated ones (ids from 57, a few without work group), all
    // waiting for final inspection.
    void setWorkOrderCount(int count);
    // The next count list requests are refused with the server's busy message.
    void failListRequests(int count);
    // List replies leave this long after their request arrived.
    void setListDelay(int ms);
    // The "debug" object of the version file.
    [[nodiscard]] QJsonObject versionInfo() const;
    void setVersionInfo(const QJsonObject &debug);
    // Publishes a build newer than any real one ("iosversionCode" 9999, version "3.1") with five
    // release notes and a download page on this stand-in, forced or not. Call once the server listens.
    void publishNewerBuild(bool forced);
    // The download page of a published build.
    static constexpr const char *kDownloadPath = "/download/padsign";

    // Addresses of the sample documents under the given base ("http://host:port").
    [[nodiscard]] static QStringList pageUrls(const QString &base, int fileId);
    [[nodiscard]] static QString pdfUrl(const QString &base, int fileId);
    [[nodiscard]] static QString pushedPageUrl(const QString &base);
    // Pages of a sample document: 3 for odd file ids, 2 for even ones.
    [[nodiscard]] static int pageCount(int fileId);

private:
    using Reply = HttpStandIn::Reply;
    using Request = HttpStandIn::Request;

    [[nodiscard]] Reply advisorLogin(const Request &request);
    [[nodiscard]] Reply bindPad(const Request &request) const;
    [[nodiscard]] Reply setMySignPic(const Request &request) const;
    [[nodiscard]] Reply customerSign(const Request &request, const QString &workOrderId) const;
    [[nodiscard]] Reply inspectionLogin(const Request &request) const;
    [[nodiscard]] Reply inspectionList(const Request &request);
    [[nodiscard]] Reply finishInspection(const Request &request);
    [[nodiscard]] Reply showInfo(const Request &request) const;
    [[nodiscard]] Reply inspectionSign(const Request &request) const;
    [[nodiscard]] Reply sample(const QString &path) const;

    // The account whose name and password digest the form carries, or null.
    [[nodiscard]] const Account *signIn(const Request &request, Reply *refusal) const;
    [[nodiscard]] WorkOrder *workOrder(const QString &id);
    [[nodiscard]] const WorkOrder *workOrder(const QString &id) const;
    [[nodiscard]] static QString baseOf(const Request &request);

    const HttpStandIn *m_server = nullptr;
    QList<Account> m_accounts;
    QList<WorkOrder> m_workOrders;
    QSet<QString> m_sessions;
    int m_listFailures = 0;
    int m_listDelayMs = 0;
    QJsonObject m_version;
};
