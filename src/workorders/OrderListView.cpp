#include "workorders/OrderListView.h"

#include "category/UIAlertViewExtension.h"
#include "common/JQColorManager.h"
#include "network/NetworkModel.h"
#include "platform/reactive/Command.h"
#include "platform/reactive/Subject.h"
#include "platform/system/Device.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "workorders/OrderListViewModel.h"
#include "workorders/OrderPadTableViewCell.h"
#include "workorders/OrderPhoneTableViewCell.h"

#include <QLabel>

namespace {

constexpr int kLoaded = 0;
constexpr int kFailed = 2;

const QColor kLightGray(170, 170, 170);

QString filled(const QString &format, const QString &value)
{
    return QString(format).replace(QLatin1String("%@"), value);
}

} // namespace

OrderListView::OrderListView(QObject *viewModel, QWidget *parent)
    : KQView(parent), m_viewmodel(qobject_cast<OrderListViewModel *>(viewModel))
{
    setObjectName(QStringLiteral("mainview"));
}

OrderListView::~OrderListView()
{
    // The table goes after this object's own parts: it must not ask them anything by then.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
        m_tableview->setEmptyDataSetSource(nullptr);
    }
}

void OrderListView::kq_setSubViews()
{
    (void)tableview(); // made here so the hooks that follow find it
}

void OrderListView::resizeEvent(QResizeEvent *event)
{
    KQView::resizeEvent(event);
    tableview()->setGeometry(rect());
}

TableView *OrderListView::tableview()
{
    if (!m_tableview) {
        m_tableview = new TableView(this);
        m_tableview->setObjectName(QStringLiteral("tableview"));
        m_tableview->setGeometry(rect());
        m_tableview->setDataSource(this);
        m_tableview->setDelegate(this);
        m_tableview->setEmptyDataSetSource(this);
        m_tableview->setBackgroundColor(JQColorManager::sharedMemory().JQBackgrocolor());
        freshHeader()->attachTo(m_tableview);
        freshFooter()->attachTo(m_tableview);
    }
    return m_tableview;
}

void OrderListView::kq_bindViewModel()
{
    if (!m_viewmodel)
        return;
    // Held by this view: a value that arrives after it went does nothing.
    m_viewmodel->refreshCommand()->subscribeNext(this, [this](const QVariant &v) { listAnswered(v, true); });
    m_viewmodel->loadMoreCommand()->subscribeNext(this,
                                                  [this](const QVariant &v) { listAnswered(v, false); });
    m_viewmodel->zhongCommand()->subscribeNext(this, [this](const QVariant &) {
        // Page 1 again, without the header's pull; its answer ends the header if it was refreshing.
        if (m_viewmodel)
            m_viewmodel->refreshCommand()->execute();
    });
}

void OrderListView::listAnswered(const QVariant &value, bool fromRefresh)
{
    bool isNumber = false;
    const int code = value.toInt(&isNumber);
    if (!isNumber || (code != kLoaded && code != kFailed))
        return;
    m_showEmpty = true;
    // The footer is never put into an all-loaded state: the end of the list can be pulled again.
    if (fromRefresh)
        freshHeader()->endRefreshing();
    else
        freshFooter()->endRefreshing();
    tableview()->reloadData();
}

void OrderListView::loadfreshData()
{
    if (m_viewmodel)
        m_viewmodel->refreshCommand()->execute();
}

void OrderListView::loadMoreData()
{
    if (m_viewmodel)
        m_viewmodel->loadMoreCommand()->execute();
}

int OrderListView::numberOfRows(TableView *)
{
    return m_viewmodel ? int(m_viewmodel->orderModelarry().size()) : 0;
}

qreal OrderListView::heightForRowAtIndexPath(TableView *, int)
{
    return Device::isPhone() ? Screen::height() * 90 / 667 : Screen::height() * 130 / 1024;
}

TableViewCell *OrderListView::cellForRowAtIndexPath(TableView *tableView, int row)
{
    const QString identifier = QLatin1String(kCellIdentifier);
    auto *cell =
        static_cast<OrderParentTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        if (Device::isPhone())
            cell = new OrderPhoneTableViewCell(TableViewCell::Default, identifier);
        else
            cell = new OrderPadTableViewCell(TableViewCell::Default, identifier);
        // Once per cell: a reused cell keeps its one connection.
        Button *button = cell->zhongbtn();
        connect(button, &Button::clicked, this, [this, button] { zhongaction(button); });
    }
    const OrderModel &record = m_viewmodel->orderModelarry().at(row);
    cell->carlab()->setText(filled(QStringLiteral("车牌号：%@"), record.car_number));
    cell->weituolab()->setText(filled(QStringLiteral("工单号：%@"), record.workordernum));
    cell->jintimelab()->setText(filled(QStringLiteral("进场时间：%@"), record.fmtcar_jcdatetime));
    // Only a missing work group reads "暂无"; an empty one stays empty.
    cell->guwenlab()->setText(filled(QStringLiteral("班组：%@"), record.toworkgroupnames.isNull()
                                                                     ? QStringLiteral("暂无")
                                                                     : record.toworkgroupnames));
    cell->zhongbtn()->setTag(row);
    return cell;
}

void OrderListView::didSelectRowAtIndexPath(TableView *tableView, int row)
{
    tableView->deselectRowAtIndexPath(row, true);
    if (m_viewmodel && row < m_viewmodel->orderModelarry().size())
        m_viewmodel->cellselectSubject()->sendNext(
            QVariant::fromValue(m_viewmodel->orderModelarry().at(row)));
}

QImage OrderListView::imageForEmptyDataSet(QWidget *)
{
    return Image::named(QStringLiteral("data_error"));
}

bool OrderListView::emptyDataSetShouldDisplay(QWidget *)
{
    return m_showEmpty;
}

EmptyDataSetSource::Description OrderListView::descriptionForEmptyDataSet(QWidget *)
{
    // Chosen again at every reload; an undetermined state counts as reachable.
    const bool unreachable = NetworkModel::sharedNetworkModel()->networkStats() == 0;
    return {unreachable ? QStringLiteral("网络不可用，请检查网络后再试") : QStringLiteral("很抱歉，暂无数据"),
            Font::systemFontOfSize(14), kLightGray};
}

void OrderListView::zhongaction(Button *sender)
{
    if (!m_viewmodel || sender->tag() < 0 || sender->tag() >= m_viewmodel->orderModelarry().size())
        return;
    // The order of the row tapped now, so that a refresh while the alert is open cannot move the
    // confirmation onto another order.
    const OrderModel record = m_viewmodel->orderModelarry().at(sender->tag());
    const QPointer<OrderListView> self(this);
    UIAlertViewExtension::showAlertViewWithTitle(
        QStringLiteral("提示"), QStringLiteral("非终检人员请勿确认，是否确认终检?"), QStringLiteral("取消"),
        {QStringLiteral("确定")},
        [self, record](qint64) {
            if (self && self->m_viewmodel)
                self->m_viewmodel->zhongCommand()->execute(QVariant::fromValue(record));
        },
        {});
}
