// The work-order list with 10,000 rows, scrolled from top to bottom one step per frame, against a
// QListView showing the same texts. Prints the time per frame, the memory each list added and the
// number of cell widgets made. Run it by hand, it is not a test:
//   QT_QPA_PLATFORM=offscreen build/bench_OrderList [table|list]
// Without an argument both run in this process, the work-order list first (it pays for the fonts
// and caches both use); with one, only that list runs, for a fair memory figure.

#include "base/KQView.h"
#include "platform/system/Device.h"
#include "support/TestSupport.h"
#include "workorders/OrderListView.h"
#include "workorders/OrderListViewModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace TestSupport;

namespace {

constexpr int kRows = 10000;
constexpr int kStep = 37; // points per frame: rows move in and out at uneven places

struct Result
{
    int frames = 0;
    double meanUs = 0;
    double medianUs = 0;
    double worstUs = 0;
    long memoryKb = 0;
    long rowsKb = 0;  // of memoryKb, what the rows' data took before any view existed
    long shownKb = 0; // of memoryKb, what showing the first screen took
    int widgets = 0;
};

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

OrderModel record(int i)
{
    OrderModel order;
    order.orderid = QString::number(57 + i);
    order.car_number = QStringLiteral("粤A%1").arg(10000 + i);
    order.workordernum = QStringLiteral("WO2026%1").arg(i, 6, 10, QLatin1Char('0'));
    order.fmtcar_jcdatetime =
        QStringLiteral("2026-12-14 %1:%2").arg(8 + i % 10).arg(i % 60, 2, 10, QLatin1Char('0'));
    if (i % 7 != 3)
        order.toworkgroupnames = QStringLiteral("机修一组");
    return order;
}

// Scrolls from the top to the bottom, painting every frame; returns the frame times.
template <typename SetOffset> Result scroll(QWidget *shown, int maximum, SetOffset setOffset)
{
    QList<qint64> times;
    QElapsedTimer clock;
    for (int y = 0;; y = std::min(y + kStep, maximum)) {
        clock.start();
        setOffset(y);
        shown->repaint();
        // What the event loop does between two frames (layout requests, deferred deletes).
        QCoreApplication::processEvents();
        times.append(clock.nsecsElapsed());
        if (y == maximum)
            break;
    }
    Result result;
    result.frames = int(times.size());
    double total = 0;
    for (qint64 t : times)
        total += double(t);
    std::sort(times.begin(), times.end());
    result.meanUs = total / double(times.size()) / 1000.0;
    result.medianUs = double(times.at(times.size() / 2)) / 1000.0;
    result.worstUs = double(times.last()) / 1000.0;
    return result;
}

Result runTable()
{
    const long before = residentKb();
    auto *model = KQViewModel::alloc<OrderListViewModel>();
    for (int i = 0; i < kRows; ++i)
        model->orderModelarry().append(record(i));
    const long rows = residentKb();
    std::unique_ptr<OrderListView> view(KQView::initWithViewModel<OrderListView>(model));
    model->setParent(view.get());
    view->resize(Screen::bounds().size().toSize());
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qFatal("the list was not exposed");
    TableView *table = view->tableview();
    table->reloadData();
    view->repaint();
    const long firstScreen = residentKb();
    Result result = scroll(view.get(), table->verticalScrollBar()->maximum(),
                           [table](int y) { table->setContentOffset(y); });
    result.memoryKb = residentKb() - before;
    result.rowsKb = rows - before;
    result.shownKb = firstScreen - rows;
    result.widgets = table->cellsMade();
    return result;
}

class RowHeight final : public QStyledItemDelegate
{
public:
    explicit RowHeight(int height) : m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

Result runList()
{
    const long before = residentKb();
    QStringList texts;
    texts.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const OrderModel order = record(i);
        texts.append(
            QStringLiteral("车牌号：%1\n工单号：%2\n进场时间：%3\n班组：%4")
                .arg(order.car_number, order.workordernum, order.fmtcar_jcdatetime,
                     order.toworkgroupnames.isNull() ? QStringLiteral("暂无") : order.toworkgroupnames));
    }
    QStringListModel model(texts);
    const long rows = residentKb();
    QListView list;
    list.setModel(&model);
    list.setUniformItemSizes(true);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.resize(Screen::bounds().size().toSize());
    // Rows as high as the work-order rows on this screen, so both scroll the same distance.
    RowHeight rowHeight(qRound(Screen::height() * 130 / 1024));
    list.setItemDelegate(&rowHeight);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list))
        qFatal("the list was not exposed");
    list.repaint();
    const long firstScreen = residentKb();
    QScrollBar *bar = list.verticalScrollBar();
    Result result = scroll(&list, bar->maximum(), [bar](int y) { bar->setValue(y); });
    result.memoryKb = residentKb() - before;
    result.rowsKb = rows - before;
    result.shownKb = firstScreen - rows;
    result.widgets = 0;
    return result;
}

void print(const char *name, const Result &r)
{
    std::printf(
        "%-28s %d frames, mean %.0f us, median %.0f us, worst %.0f us; memory +%ld KiB (rows' data %ld, "
        "first screen %ld, scrolling %ld); cell widgets made %d\n",
        name, r.frames, r.meanUs, r.medianUs, r.worstUs, r.memoryKb, r.rowsKb, r.shownKb,
        r.memoryKb - r.rowsKb - r.shownKb, r.widgets);
}

} // namespace

int main(int argc, char *argv[])
{
    prepareEnvironment();
    QApplication app(argc, argv);
    Device::setProfile(Device::pad());
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    std::printf("%d rows, %d points per frame, pad screen %gx%g\n", kRows, kStep, Screen::width(),
                Screen::height());
    Result table;
    Result list;
    if (which.isEmpty() || which == QLatin1String("table")) {
        table = runTable();
        print("work-order list (TableView)", table);
    }
    if (which.isEmpty() || which == QLatin1String("list")) {
        list = runList();
        print("QListView, same texts", list);
    }
    if (which.isEmpty() && list.meanUs > 0)
        std::printf("ratio list/QListView: time per frame %.2f (mean), %.2f (median)\n",
                    table.meanUs / list.meanUs, table.medianUs / list.medianUs);
    return 0;
}
