/*
 * Answers each request to the development server by path. reply strips any ;jsessionid suffix and
 * hands the request to one handler: logins, pad binding, signatures, the inspection list and its
 * documents, the version file or sample files. Handlers read form fields from the parsed request
 * and answer through Reply::envelope with a numeric code, where 0 means success. State lasts
 * between calls: the accounts, the generated work orders (finishInspection sets their finished
 * flag and inspectionList reads it), the session ids advisorLogin issues and setMySignPic checks,
 * a countdown of forced list failures, a list delay and the version object.
 */
#include "devserver/DealershipReplies.h"

#include "devserver/SampleDocuments.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Generated orders get ids from here upward, so with the default count they run from 57 to 101;
// showInfo multiplies an id by ten to derive its file ids.
constexpr int kFirstWorkOrderId = 57;
constexpr int kWorkOrderCount = 45;

// Upper-case hex MD5 of the UTF-8 text, the form signIn expects in the password field; the stored
// password is hashed here and compared with that field.
QString digest(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

QString newSessionId()
{
    // Sixteen bytes are filled as four 32-bit words from the system generator, which gives a
    // 32-character upper-case hex id.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Parses the named form field as an int; a missing, empty or non-numeric field yields fallback, so
// "abc" for pageNo reads as 1 in inspectionList.
int intField(const HttpStandIn::Request &request, const QString &name, int fallback)
{
    bool ok = false;
    const int value = request.field(name).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

DealershipReplies::DealershipReplies(const HttpStandIn *server) : m_server(server)
{
    // Passwords are stored as typed; signIn hashes them each time it compares.
    m_accounts = {
        {QStringLiteral("8001"), QStringLiteral("123456"), QStringLiteral("1001"), QStringLiteral("张伟")},
        {QStringLiteral("8002"), QStringLiteral("123456"), QStringLiteral("1002"), QStringLiteral("李娜")},
        {QStringLiteral("admin"), QStringLiteral("admin"), QStringLiteral("1"), QStringLiteral("管理员")},
    };
    // Fills m_workOrders before any request arrives, with every order unfinished.
    setWorkOrderCount(kWorkOrderCount);
    m_version = QJsonObject{
        {QStringLiteral("iosversionCode"), QStringLiteral("12")},
        {QStringLiteral("iosversionName"), QStringLiteral("3.0")},
        {QStringLiteral("iosversionNote"), QStringLiteral("修复已知问题；优化签名体验")},
        {QStringLiteral("iosUrl"), QStringLiteral("http://127.0.0.1/download/padsign")},
        {QStringLiteral("iosForced"), 0},
    };
}

QList<DealershipReplies::Account> DealershipReplies::accounts() const
{
    return m_accounts;
}

void DealershipReplies::setWorkOrderCount(int count)
{
    // Clearing the list also discards the old finished flags, so every order is waiting again.
    m_workOrders.clear();
    const QStringList plates = {QStringLiteral("粤A"), QStringLiteral("粤B"), QStringLiteral("京N"),
                                QStringLiteral("沪C")};
    const QStringList groups = {QStringLiteral("机修一组"), QStringLiteral("机修二组,钣喷组"),
                                QStringLiteral("快修组")};
    for (int i = 0; i < count; ++i) {
        WorkOrder order;
        order.id = kFirstWorkOrderId + i;
        // The multiplication and modulo bind before the addition: i=1 gives 10137, and i=44 gives
        // 10000+6028 = 16028 with the first prefix again, since 44 % 4 = 0. The modulo keeps the
        // sum within five digits.
        order.carNumber = plates.at(i % plates.size()) +
                          QStringLiteral("%1").arg(10000 + i * 137 % 90000, 5, 10, QLatin1Char('0'));
        // The suffix is 4000+i zero-padded to four digits, so i=5 ends in 4005.
        order.number = QStringLiteral("WO2026121%1").arg(4000 + i, 4, 10, QLatin1Char('0'));
        // Six orders per hour from 08:00, ten minutes apart: i=13 gives hour 8+13/6 = 10 and
        // minute 13%6*10 = 10, so 10:10. The hour wraps at 24.
        order.enteredAt = QStringLiteral("2026-12-14 %1:%2")
                              .arg((8 + i / 6) % 24, 2, 10, QLatin1Char('0'))
                              .arg(i % 6 * 10, 2, 10, QLatin1Char('0'));
        // With the default 45 orders, i = 3, 10, 17, 24, 31 and 38 get no group, and
        // inspectionList then leaves toworkgroupnames out of their records.
        if (i % 7 != 3) // a few orders have no work group yet
            order.workGroups = groups.at(i % groups.size());
        m_workOrders.append(order);
    }
}

void DealershipReplies::failListRequests(int count)
{
    // Negative counts clamp to zero; inspectionList takes one off for each request it refuses.
    m_listFailures = qMax(0, count);
}

void DealershipReplies::setListDelay(int ms)
{
    // Applies to both normal and refused list replies.
    m_listDelayMs = qMax(0, ms);
}

void DealershipReplies::addAccount(const Account &account)
{
    // Removing accounts with the same username first keeps names unique, which signIn relies on
    // because it stops at the first name match.
    m_accounts.removeIf([&account](const Account &known) { return known.username == account.username; });
    m_accounts.append(account);
}

QList<DealershipReplies::WorkOrder> DealershipReplies::workOrders() const
{
    return m_workOrders;
}

QJsonObject DealershipReplies::versionInfo() const
{
    return m_version;
}

void DealershipReplies::setVersionInfo(const QJsonObject &debug)
{
    // Replaces the whole object, so any key missing from debug also disappears from the served
    // version file.
    m_version = debug;
}

void DealershipReplies::publishNewerBuild(bool forced)
{
    // The download URL comes from m_server->baseUrl(), which is why this has to run after the
    // server listens. reply answers that path with a page that offers no file.
    m_version = QJsonObject{
        {QStringLiteral("iosversionCode"), 9999},
        {QStringLiteral("iosversionName"), QStringLiteral("3.1")},
        {QStringLiteral("iosversionNote"),
         QStringLiteral(
             "签名更流畅；支持手机竖屏；质检列表下拉刷新；修复推送断线后不重连；优化图片加载速度")},
        {QStringLiteral("iosUrl"), m_server->baseUrl() + QLatin1String(kDownloadPath)},
        {QStringLiteral("iosForced"), forced ? 1 : 0},
    };
}

int DealershipReplies::pageCount(int fileId)
{
    // Any odd id gives 3 pages and any other gives 2; a negative odd id has remainder -1 and so
    // also gets 2.
    return fileId % 2 == 1 ? 3 : 2;
}

QStringList DealershipReplies::pageUrls(const QString &base, int fileId)
{
    QStringList urls;
    // For example, file 571 yields .../pages/571-1.png through .../pages/571-3.png.
    for (int page = 1; page <= pageCount(fileId); ++page)
        urls.append(QStringLiteral("%1/samples/pages/%2-%3.png").arg(base).arg(fileId).arg(page));
    return urls;
}

QString DealershipReplies::pdfUrl(const QString &base, int fileId)
{
    return QStringLiteral("%1/samples/docs/%2.pdf").arg(base).arg(fileId);
}

QString DealershipReplies::pushedPageUrl(const QString &base)
{
    return base + QStringLiteral("/samples/page.html");
}

QString DealershipReplies::baseOf(const Request &request)
{
    // Built from the Host header the client sent, so the document URLs in showInfo point back at
    // whatever address the client used.
    return QStringLiteral("http://") + QString::fromLatin1(request.header("host"));
}

HttpStandIn::Reply DealershipReplies::reply(const Request &request)
{
    // Routing ignores everything from the first ';', so "/4s/settingmysignpic.json;jsessionid=AB"
    // still matches; setMySignPic reads the session from request.path itself.
    const QString path = request.path.section(QLatin1Char(';'), 0, 0);
    if (path == QLatin1String("/4s/login_in4mob.json"))
        return advisorLogin(request);
    if (path == QLatin1String("/4s/workorder/bindpadinfo.json"))
        return bindPad(request);
    if (path == QLatin1String("/4s/settingmysignpic.json"))
        return setMySignPic(request);
    if (path == QLatin1String("/4s/login_in_zj.json"))
        return inspectionLogin(request);
    if (path == QLatin1String("/4s/workorder/zjlist.json"))
        return inspectionList(request);
    if (path == QLatin1String("/4s/workorder/finishwork_zj_withpad.json"))
        return finishInspection(request);
    if (path == QLatin1String("/4s/workorder/zjshowinfo.json"))
        return showInfo(request);
    if (path == QLatin1String("/4s/workorder/zjsign.json"))
        return inspectionSign(request);
    // Captures one non-empty path segment as the work order id, e.g.
    // /4s/workorder/57/sign/withpad.json passes "57".
    static const QRegularExpression customerSignPath(
        QStringLiteral("^/4s/workorder/([^/]+)/sign/withpad\\.json$"));
    if (const QRegularExpressionMatch match = customerSignPath.match(path); match.hasMatch())
        return customerSign(request, match.captured(1));
    // Any path ending in the suffix gets the version object under "debug", whatever comes before
    // the suffix.
    if (path.endsWith(QLatin1String(kVersionFileSuffix)))
        return Reply::json(QJsonObject{{QStringLiteral("debug"), m_version}});
    if (path == QLatin1String("/4s") || path == QLatin1String("/4s/") ||
        path == QLatin1String("/4s/index.html"))
        return Reply::raw(SampleDocuments::webSystemPage(), "text/html;charset=UTF-8");
    // Every /samples/ path goes to sample, which answers unknown ones with its own 404.
    if (path.startsWith(QLatin1String("/samples/")))
        return sample(path);
    if (path == QLatin1String(kDownloadPath))
        return Reply::raw(
            "<html><body><h1>padsign</h1><p>This stand-in publishes no builds.</p></body></html>",
            "text/html;charset=UTF-8");
    // Unmatched paths get an HTML body, with 404 passed as the third argument.
    return Reply::raw("<html><body><h1>404 Not Found</h1></body></html>", "text/html;charset=UTF-8", 404);
}

const DealershipReplies::Account *DealershipReplies::signIn(const Request &request, Reply *refusal) const
{
    const QString username = request.field(QStringLiteral("username"));
    const QString password = request.field(QStringLiteral("password"));
    // Empty or missing fields are refused with code 1 before any account is looked up.
    if (username.isEmpty() || password.isEmpty()) {
        *refusal = Reply::envelope(1, QStringLiteral("用户名或密码不能为空"));
        return nullptr;
    }
    // Only the first account with the name is checked: a wrong digest breaks out rather than
    // trying later entries. Unknown names and wrong passwords get the same message.
    for (const Account &account : m_accounts) {
        if (account.username != username)
            continue;
        // The returned pointer points into m_accounts, so it is usable only until addAccount
        // changes the list.
        if (digest(account.password) == password)
            return &account;
        break;
    }
    *refusal = Reply::envelope(1, QStringLiteral("用户名或密码错误"));
    return nullptr;
}

HttpStandIn::Reply DealershipReplies::advisorLogin(const Request &request)
{
    Reply refusal;
    const Account *account = signIn(request, &refusal);
    if (!account)
        return refusal;
    // Only this login records a session; inspectionLogin returns a userid and issues none.
    const QString session = newSessionId();
    m_sessions.insert(session);
    return Reply::envelope(
        0, QStringLiteral("登录成功"),
        {{QStringLiteral("responseData"), QJsonObject{{QStringLiteral("sessionid"), session},
                                                      {QStringLiteral("username"), account->username},
                                                      {QStringLiteral("realName"), account->realName}}}});
}

HttpStandIn::Reply DealershipReplies::bindPad(const Request &request) const
{
    Reply refusal;
    // Credentials are checked first, so bad credentials report code 1 even when padid is also
    // wrong.
    if (!signIn(request, &refusal))
        return refusal;
    // padid must be exactly 32 lower-case hex digits; upper case or any other length gives code 2.
    static const QRegularExpression deviceId(QStringLiteral("^[0-9a-f]{32}$"));
    if (!deviceId.match(request.field(QStringLiteral("padid"))).hasMatch())
        return Reply::envelope(2, QStringLiteral("设备标识有误"));
    return Reply::envelope(0, QStringLiteral("设备绑定成功"));
}

HttpStandIn::Reply DealershipReplies::setMySignPic(const Request &request) const
{
    // Takes everything after the first ";jsessionid=" in the path, e.g. "ABC" from
    // .../settingmysignpic.json;jsessionid=ABC. Without the marker the result is empty and the
    // reply is 401.
    const QString session = request.path.section(QStringLiteral(";jsessionid="), 1);
    if (session.isEmpty() || !m_sessions.contains(session))
        return Reply::envelope(401, QStringLiteral("登录已失效，请重新登录"));
    // signedimage is base64 text that must decode to a PNG that QImage can load; anything else
    // gives 3001.
    if (QImage::fromData(QByteArray::fromBase64(request.field(QStringLiteral("signedimage")).toLatin1()),
                         "PNG")
            .isNull())
        return Reply::envelope(3001, QStringLiteral("签名图片有误"));
    return Reply::envelope(0, QStringLiteral("设置签名成功"));
}

HttpStandIn::Reply DealershipReplies::customerSign(const Request &request, const QString &workOrderId) const
{
    // Checks run in this order: a known work order, a non-empty workorderfileid, then a loadable
    // PNG. The finished flag is not consulted.
    if (!workOrder(workOrderId))
        return Reply::envelope(404, QStringLiteral("工单不存在"));
    if (request.field(QStringLiteral("workorderfileid")).isEmpty())
        return Reply::envelope(2, QStringLiteral("文件标识不能为空"));
    if (QImage::fromData(QByteArray::fromBase64(request.field(QStringLiteral("signedimage")).toLatin1()),
                         "PNG")
            .isNull())
        return Reply::envelope(3001, QStringLiteral("签名图片有误"));
    return Reply::envelope(0, QStringLiteral("签名成功"));
}

HttpStandIn::Reply DealershipReplies::inspectionLogin(const Request &request) const
{
    Reply refusal;
    const Account *account = signIn(request, &refusal);
    if (!account)
        return refusal;
    return Reply::envelope(
        0, QStringLiteral("登录成功"),
        {{QStringLiteral("responseData"), QJsonObject{{QStringLiteral("userid"), account->userid},
                                                      {QStringLiteral("username"), account->username},
                                                      {QStringLiteral("realName"), account->realName}}}});
}

HttpStandIn::Reply DealershipReplies::inspectionList(const Request &request)
{
    // While failures remain, each list request uses up one and gets code 500, still after the
    // configured delay.
    if (m_listFailures > 0) {
        --m_listFailures;
        return Reply::envelope(500, QStringLiteral("服务器繁忙，请稍后再试")).delayed(m_listDelayMs);
    }
    // Missing or non-numeric values fall back to page 1 and size 20; pageNo is at least 1 and
    // pageSize is clamped to 1..100.
    const int pageNo = qMax(1, intField(request, QStringLiteral("pageNo"), 1));
    const int pageSize = qBound(1, intField(request, QStringLiteral("pageSize"), 20), 100);
    // Finished orders are filtered out first, so paging and total count only waiting orders, and
    // pages shift after each finishInspection.
    QList<const WorkOrder *> waiting;
    for (const WorkOrder &order : m_workOrders) {
        if (!order.finished)
            waiting.append(&order);
    }
    QJsonArray records;
    // The start index is computed in qsizetype, so a large pageNo does not overflow int. With 45
    // waiting orders and pageSize 20, page 3 starts at 40 and returns 5 records; page 4 starts
    // past the end and returns none.
    for (qsizetype i = qsizetype(pageNo - 1) * pageSize; i < waiting.size() && records.size() < pageSize;
         ++i) {
        const WorkOrder *order = waiting.at(i);
        QJsonObject record{{QStringLiteral("id"), order->id},
                           {QStringLiteral("car_number"), order->carNumber},
                           {QStringLiteral("workordernum"), order->number},
                           {QStringLiteral("fmtcar_jcdatetime"), order->enteredAt},
                           {QStringLiteral("status"), 6}};
        // Orders without a group leave the key out rather than sending an empty string.
        if (!order->workGroups.isEmpty())
            record.insert(QStringLiteral("toworkgroupnames"), order->workGroups);
        records.append(record);
    }
    return Reply::envelope(
               0, QString(),
               {{QStringLiteral("data"), QJsonObject{{QStringLiteral("records"), records},
                                                     {QStringLiteral("total"), int(waiting.size())},
                                                     {QStringLiteral("current"), pageNo},
                                                     {QStringLiteral("size"), pageSize}}}})
        .delayed(m_listDelayMs);
}

HttpStandIn::Reply DealershipReplies::finishInspection(const Request &request)
{
    // Checks run in this order: a known work order, a non-empty userid, not yet finished.
    // Finishing the same order a second time gets code 5.
    WorkOrder *order = workOrder(request.field(QStringLiteral("workorder_id")));
    if (!order)
        return Reply::envelope(404, QStringLiteral("工单不存在"));
    if (request.field(QStringLiteral("userid")).isEmpty())
        return Reply::envelope(2, QStringLiteral("质检员不能为空"));
    if (order->finished)
        return Reply::envelope(5, QStringLiteral("该工单已终检"));
    // Once this is set, the order drops out of inspectionList until setWorkOrderCount rebuilds the
    // list.
    order->finished = true;
    return Reply::envelope(0, QStringLiteral("终检成功"));
}

HttpStandIn::Reply DealershipReplies::showInfo(const Request &request) const
{
    const WorkOrder *order = workOrder(request.field(QStringLiteral("workorder_id")));
    if (!order)
        return Reply::envelope(404, QStringLiteral("工单不存在"));
    QJsonArray documents;
    // Each order has two documents with file ids id*10+1 and id*10+2: order 57 gives 571 (odd, 3
    // pages) and 572 (2 pages).
    for (int n = 1; n <= 2; ++n) {
        const int fileId = order->id * 10 + n;
        documents.append(QJsonObject{
            {QStringLiteral("workorder_fileid"), fileId},
            {QStringLiteral("filename"), QStringLiteral("文件%1").arg(n)},
            {QStringLiteral("pages"), QJsonArray::fromStringList(pageUrls(baseOf(request), fileId))}});
    }
    return Reply::envelope(0, QString(), {{QStringLiteral("responseData"), documents}});
}

HttpStandIn::Reply DealershipReplies::inspectionSign(const Request &request) const
{
    if (!workOrder(request.field(QStringLiteral("workorder_id"))))
        return Reply::envelope(404, QStringLiteral("工单不存在"));
    // Malformed JSON yields an empty document whose object has no signconfigs, so it ends in the
    // same code 2 as a missing or empty array.
    const QJsonDocument config =
        QJsonDocument::fromJson(request.field(QStringLiteral("signconfig")).toUtf8());
    const QJsonValue marks = config.object().value(QStringLiteral("signconfigs"));
    if (!marks.isArray() || marks.toArray().isEmpty())
        return Reply::envelope(2, QStringLiteral("签名位置有误"));
    // Each entry must contain x, y, pagenum and workorder_fileid; only their presence is checked,
    // not their values. A non-object entry converts to an empty object and fails.
    for (const QJsonValue &mark : marks.toArray()) {
        const QJsonObject entry = mark.toObject();
        for (const char *key : {"x", "y", "pagenum", "workorder_fileid"}) {
            if (!entry.contains(QLatin1String(key)))
                return Reply::envelope(2, QStringLiteral("签名位置有误"));
        }
    }
    return Reply::envelope(0, QStringLiteral("签署成功"));
}

HttpStandIn::Reply DealershipReplies::sample(const QString &path) const
{
    // Ids are limited to nine digits and pages to three, so toInt cannot overflow.
    static const QRegularExpression pagePath(QStringLiteral("^/samples/pages/(\\d{1,9})-(\\d{1,3})\\.png$"));
    static const QRegularExpression pdfPath(QStringLiteral("^/samples/docs/(\\d{1,9})\\.pdf$"));
    if (const QRegularExpressionMatch match = pagePath.match(path); match.hasMatch()) {
        const int fileId = match.captured(1).toInt();
        const int page = match.captured(2).toInt();
        // A page outside 1..pageCount falls through to the 404 below, e.g. 572-3.png.
        if (page >= 1 && page <= pageCount(fileId))
            return Reply::raw(SampleDocuments::pagePng(fileId, page, pageCount(fileId)), "image/png");
    } else if (const QRegularExpressionMatch match = pdfPath.match(path); match.hasMatch()) {
        const int fileId = match.captured(1).toInt();
        // Any id of up to nine digits gets a PDF, with its page count derived from the id.
        return Reply::raw(SampleDocuments::pdf(fileId, pageCount(fileId)), "application/pdf");
    } else if (path == QLatin1String("/samples/page.html")) {
        return Reply::raw(SampleDocuments::pushedPage(QStringLiteral("维修委托书")),
                          "text/html;charset=UTF-8");
    }
    return Reply::raw("<html><body><h1>404 Not Found</h1></body></html>", "text/html;charset=UTF-8", 404);
}

DealershipReplies::WorkOrder *DealershipReplies::workOrder(const QString &id)
{
    for (WorkOrder &order : m_workOrders) {
        // Matching compares against the decimal text of the id, so "057" or " 57" finds nothing.
        if (QString::number(order.id) == id)
            return &order;
    }
    return nullptr;
}

const DealershipReplies::WorkOrder *DealershipReplies::workOrder(const QString &id) const
{
    for (const WorkOrder &order : m_workOrders) {
        if (QString::number(order.id) == id)
            return &order;
    }
    return nullptr;
}
