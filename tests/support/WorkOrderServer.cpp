/*
 * Wraps an HttpStandIn. start listens and records the bound address through SvUDIDTools, reset
 * restores the canned replies between tests, askedPages reads the recorded list requests, and
 * finishElsewhere passes a finish request straight to the reply logic without the network.
 */
#include "support/WorkOrderServer.h"

#include "common/SvUDIDTools.h"

namespace TestSupport {

bool WorkOrderServer::start(const QString &address)
{
    if (!http.listen(QHostAddress(address)))
        return false;
    // Stores serverAddress(), the address actually bound.
    SvUDIDTools::setSocketAddress(http.serverAddress());
    return true;
}

void WorkOrderServer::reset()
{
    http.clearScripts();
    http.clearRequests();
    http.replies().setWorkOrderCount(45);
    http.replies().failListRequests(0);
    http.replies().setListDelay(0);
    http.releaseHeld(); // to a previous test's client, gone by now
}

QStringList WorkOrderServer::askedPages() const
{
    QStringList pages;
    for (const HttpStandIn::Request &request : http.requests(kListPath))
        pages.append(request.field(QStringLiteral("pageNo")));
    return pages;
}

bool WorkOrderServer::finishElsewhere(const QString &orderid)
{
    HttpStandIn::Request request;
    request.method = "POST";
    request.path = kFinishPath;
    request.fields = {{QStringLiteral("workorder_id"), orderid},
                      {QStringLiteral("userid"), QStringLiteral("1002")}};
    // Counts as success only when the reply body contains "code":0.
    return http.replies().reply(request).body.contains("\"code\":0");
}

} // namespace TestSupport
