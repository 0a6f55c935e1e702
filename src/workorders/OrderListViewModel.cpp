#include "workorders/OrderListViewModel.h"

#include "base/KQHUDTool.h"
#include "common/SvUDIDTools.h"
#include "network/ApiUrls.h"
#include "network/NetworkModel.h"
#include "platform/reactive/Command.h"
#include "platform/reactive/Subject.h"
#include "platform/system/Dispatch.h"
#include "workorders/UserDatas.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr int kLoaded = 0;
constexpr int kFailed = 2;

const QString kBadRecord = QStringLiteral("返回数据有误");

QString urlOf(const char *path)
{
    return QStringLiteral("http://") + SvUDIDTools::getSocketAddress() + QLatin1String(path);
}

// The request operation refuses to send while the network is unreachable and then calls neither
// block; the callers must end their execution themselves.
bool networkRefuses()
{
    return NetworkModel::sharedNetworkModel()->networkStats() == 0;
}

// The signed-in inspector's id, as the final-inspection form sends it; empty when the account has none.
QString inspectorUserid()
{
    const QVariant userid = UserDatas::sharedMemory()->userid();
    return userid.isValid() && !userid.isNull() ? userid.toString() : QString();
}

} // namespace

void OrderListViewModel::kq_initialize()
{
    m_pageSize = 20;
}

Command *OrderListViewModel::refreshCommand()
{
    if (!m_refreshCommand) {
        m_refreshCommand = new Command(
            [this](const QVariant &, const CommandSubscriber &subscriber) {
                m_pageNo = 1;
                ++m_generation;
                m_refreshAnswered = false;
                getdata(listForm(), subscriber);
            },
            this);
    }
    return m_refreshCommand;
}

Subject *OrderListViewModel::cellselectSubject()
{
    if (!m_cellselectSubject)
        m_cellselectSubject = new Subject(this);
    return m_cellselectSubject;
}

Command *OrderListViewModel::loadMoreCommand()
{
    if (!m_loadMoreCommand) {
        m_loadMoreCommand = new Command(
            [this](const QVariant &, const CommandSubscriber &subscriber) {
                ++m_pageNo;
                getdata(listForm(), subscriber);
            },
            this);
    }
    return m_loadMoreCommand;
}

QVariantMap OrderListViewModel::listForm() const
{
    return {{QStringLiteral("pageNo"), m_pageNo},
            {QStringLiteral("pageSize"), m_pageSize},
            {QStringLiteral("ltandeqstatus"), QStringLiteral("6")}};
}

void OrderListViewModel::getdata(const QVariantMap &form, const CommandSubscriber &scriber)
{
    const int page = form.value(QStringLiteral("pageNo")).toInt();
    // Only a refresh asks for page 1 while its generation waits for that page.
    const bool refresh = page == 1 && !m_refreshAnswered;
    const int generation = m_generation;
    // The callbacks hold the view model weakly: a reply after the screen went does nothing.
    const QPointer<OrderListViewModel> self(this);

    auto failed = [self, refresh, generation, scriber] {
        if (self && refresh)
            self->refreshFailed(generation);
        scriber.sendNext(kFailed);
        scriber.sendCompleted();
    };
    if (networkRefuses()) {
        // Ends like a failure, so the header or footer does not spin for good.
        Dispatch::main(this, failed);
        return;
    }

    auto finished = [self, page, refresh, generation, scriber](const QJsonValue &result,
                                                               const NetworkModel::Dictionary &) {
        if (self)
            self->takePage(result, page, refresh, generation);
        scriber.sendNext(kLoaded);
        scriber.sendCompleted();
    };
    NetworkModel::sharedNetworkModel()->ZeqhttpRequest(
        1, form, urlOf(ApiInspectionList), false, false, finished,
        [failed](qint64, const QString &, const NetworkModel::Dictionary &) { failed(); });
}

void OrderListViewModel::refreshFailed(int generation)
{
    if (generation != m_generation)
        return;
    // The rows stay, and so does the page they reached. Load mores asked while the refresh was under
    // way counted from its page 1: their replies would append to rows they do not follow.
    ++m_generation;
    m_refreshAnswered = true;
    m_pageNo = m_pageReached;
}

void OrderListViewModel::takePage(const QJsonValue &result, int page, bool refresh, int generation)
{
    if (generation != m_generation)
        return; // a refresh started since: these rows belong to a list that is gone
    if (refresh) {
        m_refreshAnswered = true;
        m_orderModelarry.clear();
    } else if (!m_refreshAnswered) {
        // Page 1 of this generation is still on its way; the rows shown are the old ones. Ask for
        // this page again next time instead of appending it to them.
        if (m_pageNo == page)
            m_pageNo = page - 1;
        return;
    }
    m_pageReached = page;
    m_orderModelarry.append(OrderModel::recordsOf(result));
}

Command *OrderListViewModel::zhongCommand()
{
    if (!m_zhongCommand) {
        m_zhongCommand =
            new Command([this](const QVariant &input,
                               const CommandSubscriber &subscriber) { confirm(input, subscriber); },
                        this);
    }
    return m_zhongCommand;
}

void OrderListViewModel::confirm(const QVariant &input, const CommandSubscriber &scriber)
{
    QString orderid;
    if (input.metaType() == QMetaType::fromType<OrderModel>()) {
        orderid = input.value<OrderModel>().orderid;
    } else {
        bool isIndex = false;
        const int row = input.toInt(&isIndex);
        if (isIndex && row >= 0 && row < m_orderModelarry.size())
            orderid = m_orderModelarry.at(row).orderid;
    }
    const QString userid = inspectorUserid();
    if (orderid.isEmpty() || userid.isEmpty()) {
        KQHUDShowError(kBadRecord);
        scriber.sendCompleted();
        return;
    }
    // Refused for an unreachable network, the request shows why and drops its callbacks: the
    // execution then ends with them, without a value.
    const QVariantMap form{{QStringLiteral("workorder_id"), orderid}, {QStringLiteral("userid"), userid}};
    NetworkModel::sharedNetworkModel()->ZeqhttpRequest(
        1, form, urlOf(ApiFinishInspection), false, true,
        [scriber](const QJsonValue &, const NetworkModel::Dictionary &) {
            scriber.sendNext(QVariant());
            scriber.sendCompleted();
        },
        [scriber](qint64, const QString &, const NetworkModel::Dictionary &) { scriber.sendCompleted(); });
}
