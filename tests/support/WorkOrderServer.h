#pragma once

// The stand-in as the work-order list tests use it: listening on the test's own loopback address,
// stored as the server address, its list reset to 45 waiting orders before every test.

#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"

#include <QString>
#include <QStringList>

namespace TestSupport {

class WorkOrderServer final
{
public:
    static inline const QString kListPath = QStringLiteral("/4s/workorder/zjlist.json");
    static inline const QString kFinishPath = QStringLiteral("/4s/workorder/finishwork_zj_withpad.json");

    // Listens on the address and stores it as the server address; false when it cannot listen.
    [[nodiscard]] bool start(const QString &address);
    // No scripts, no recorded requests, no replies held back, 45 waiting orders answered at once.
    void reset();
    // "pageNo" of every list request so far, in order.
    [[nodiscard]] QStringList askedPages() const;
    // Marks the order finished as another inspector would; false when the server refused.
    [[nodiscard]] bool finishElsewhere(const QString &orderid);

    HttpStandIn http;
};

} // namespace TestSupport
