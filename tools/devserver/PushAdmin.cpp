#include "devserver/PushAdmin.h"

#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "devserver/PushServer.h"

#include <QJsonArray>

namespace {

constexpr const char *kAdminPath = "/admin";
// "/admin" has no ';', so its script never matches this path.
constexpr const char *kPushPath = "/admin/push";

struct SampleName
{
    PushAdmin::Sample sample;
    const char *field;
    const char *label;
};

// field is the value sent as "kind" by a button, and label is the button's text.
constexpr SampleName kSamples[] = {
    {PushAdmin::Sample::WebPage, "html", "Push web page"},
    {PushAdmin::Sample::PageImages, "img", "Push page images"},
    {PushAdmin::Sample::Pdf, "pdf", "Push PDF set"},
};

} // namespace

PushAdmin::PushAdmin(HttpStandIn *http, PushServer *push, QObject *parent)
    : QObject(parent), m_http(http), m_push(push)
{
    // Both handlers capture this; the destructor unscripts them.
    m_http->script(QLatin1String(kAdminPath), [this](const HttpStandIn::Request &) {
        return HttpStandIn::Reply::raw(page(), "text/html;charset=UTF-8");
    });
    m_http->script(QLatin1String(kPushPath), [this](const HttpStandIn::Request &request) {
        if (request.method != "POST")
            return HttpStandIn::Reply::raw("method not allowed\n", "text/plain", 405);
        const QString kind = request.field(QStringLiteral("kind"));
        bool ok = false;
        // A pad that is not an integer leaves ok false, so no sample matches and the reply is 400.
        const int pad = request.field(QStringLiteral("pad")).toInt(&ok);
        for (const SampleName &name : kSamples) {
            if (ok && kind == QLatin1String(name.field)) {
                // A kind that matches but names a pad that is not connected gives 404.
                if (!pushSample(pad, name.sample))
                    return HttpStandIn::Reply::raw("no such pad\n", "text/plain", 404);
                // No type is given, so handle() adds the JSON default and a Content-Length of 0; a
                // 303 makes the browser fetch the page with GET.
                HttpStandIn::Reply reply = HttpStandIn::Reply::raw({}, {}, 303);
                reply.headers.append(HttpStandIn::Header("Location", kAdminPath));
                return reply;
            }
        }
        return HttpStandIn::Reply::raw("unknown pad or kind\n", "text/plain", 400);
    });
}

PushAdmin::~PushAdmin()
{
    if (m_http) {
        m_http->unscript(QLatin1String(kAdminPath));
        m_http->unscript(QLatin1String(kPushPath));
    }
}

QJsonObject PushAdmin::sampleMessage(Sample sample, const QString &base, int workOrderId, int fileId)
{
    switch (sample) {
    case Sample::WebPage:
        // No "baseurl": the device puts its stored server address in front of the path.
        return {{"messagetype", "html"}, {"url", "/samples/page.html"}};
    case Sample::PageImages: {
        QJsonArray documents;
        // Two documents per push, for example file ids 101 and 102, each an array of page-image
        // URLs.
        for (const int id : {fileId, fileId + 1})
            documents.append(QJsonArray::fromStringList(DealershipReplies::pageUrls(base, id)));
        return {{"messagetype", "pdf"}, {"sourcetype", "img"},       {"workorderid", workOrderId},
                {"pdftype", "sign"},    {"workorderfileid", fileId}, {"pdf", documents}};
    }
    case Sample::Pdf:
        return {{"messagetype", "pdf"},
                {"sourcetype", "pdf"},
                {"workorderid", workOrderId},
                {"pdftype", "sign"},
                {"workorderfileid", fileId},
                {"pdf", QJsonArray{DealershipReplies::pdfUrl(base, fileId),
                                   DealershipReplies::pdfUrl(base, fileId + 1)}}};
    }
    // Reached only for a value outside the enum; gives an empty object.
    return {};
}

bool PushAdmin::pushSample(int pad, Sample sample)
{
    if (!m_push || !m_http)
        return false;
    // The counter moves only after a successful send: the first push uses 101 and 102, the next
    // 103 and 104, and a failed push reuses its ids.
    const int fileId = m_nextFileId;
    const QJsonObject message = sampleMessage(sample, m_http->baseUrl(), workOrderId(), fileId);
    if (!m_push->send(pad, PushServer::messageLine(message)))
        return false;
    m_nextFileId += 2;
    return true;
}

int PushAdmin::workOrderId() const
{
    const QList<DealershipReplies::WorkOrder> orders = m_http->replies().workOrders();
    // Falls back to 1 when the built-in replies hold no work order.
    return orders.isEmpty() ? 1 : orders.first().id;
}

QByteArray PushAdmin::page() const
{
    QString rows;
    // Without a push side the list is empty and the page shows the no-pad row.
    const QList<PushServer::Pad> pads = m_push ? m_push->pads() : QList<PushServer::Pad>{};
    for (const PushServer::Pad &pad : pads) {
        QString buttons;
        for (const SampleName &name : kSamples) {
            buttons +=
                QStringLiteral(
                    "<form method=\"post\" action=\"%1\"><input type=\"hidden\" name=\"pad\" value=\"%2\">"
                    "<input type=\"hidden\" name=\"kind\" value=\"%3\"><button>%4</button></form>")
                    .arg(QLatin1String(kPushPath))
                    .arg(pad.id)
                    .arg(QLatin1String(name.field), QLatin1String(name.label));
        }
        // One substitution for every cell: text that came from a pad is never scanned for markers.
        rows += QStringLiteral(
                    "<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td></tr>")
                    .arg(QString::number(pad.id),
                         pad.padid.isEmpty() ? QStringLiteral("(no greeting)") : pad.padid.toHtmlEscaped(),
                         pad.version.toHtmlEscaped(), pad.peer.toString().toHtmlEscaped(),
                         QString::number(m_push->count(PushServer::Record::Heartbeat, pad.id)),
                         QString::number(m_push->count(PushServer::Record::Ack, pad.id)), buttons);
    }
    if (pads.isEmpty()) {
        // The device takes its stored address whole as the push host, so a port in it defeats push.
        const QString address = m_http->serverAddress();
        // A colon appears whenever the port is not 80, and also in any IPv6 address.
        const QString hint =
            address.contains(QLatin1Char(':'))
                ? QStringLiteral(" The device uses the whole address as the push host: serve HTTP on port 80 "
                                 "(--port 80) and enter the address without a port.")
                : QString();
        rows = QStringLiteral(
                   "<tr><td colspan=\"7\">No pad is connected. Open the advisor screen on a device whose "
                   "server address is %1.%2</td></tr>")
                   .arg(address.toHtmlEscaped(), hint);
    }
    // The refresh meta tag reloads the page every five seconds, so new pads and counts appear
    // without a click.
    const QString html =
        QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"5\">"
            "<title>padsign push admin</title><style>body{font-family:sans-serif;margin:2em}"
            "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.4em "
            ".6em}form{display:inline}"
            "button{margin-right:.4em}</style></head><body><h1>Connected pads</h1>"
            "<table><tr><th>#</th><th>Device "
            "identifier</th><th>Version</th><th>Address</th><th>Heartbeats</th>"
            "<th>Acknowledged</th><th>Push</th></tr>%1</table></body></html>")
            .arg(rows);
    return html.toUtf8();
}
