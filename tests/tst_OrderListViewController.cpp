#include "common/LZNavigationController.h"
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "network/NetworkModel.h"
#include "platform/reactive/Command.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/HairlineView.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/View.h"
#include "support/ClientReplies.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"
#include "support/WorkOrderServer.h"
#include "workorders/OrderListView.h"
#include "workorders/OrderListViewController.h"
#include "workorders/OrderListViewModel.h"
#include "workorders/OrderPadTableViewCell.h"
#include "workorders/OrderPhoneTableViewCell.h"
#include "workorders/UserDatas.h"
#include "workorders/ZJImageSignViewController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

using namespace TestSupport;
using Reply = HttpStandIn::Reply;

namespace {

// Paths used both to script replies and to filter the requests the stand recorded.
const QString kListPath = WorkOrderServer::kListPath;
const QString kFinishPath = WorkOrderServer::kFinishPath;

NetworkModel *network()
{
    return NetworkModel::sharedNetworkModel();
}

OrderParentTableViewCell *cellOf(OrderListView *view, int row)
{
    // Phone and pad rows are different cell classes that share this base, so the cell is cast to
    // the base class.
    return static_cast<OrderParentTableViewCell *>(view->tableview()->cellForRowAtIndexPath(row));
}

// The darkest grey drawn over the widget's area in its window.
int darkestIn(QWidget *screen, QWidget *widget)
{
    // The whole window is grabbed, so anything drawn over the widget counts. The image is in
    // device pixels.
    const QImage shot = screen->window()->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    // The widget's frame is mapped into window coordinates in points, and the loop below scales it
    // by the device pixel ratio.
    const QRect area(widget->mapTo(screen->window(), QPoint(0, 0)), widget->size());
    // Starts at 255 (white), so an area with nothing drawn in it returns 255.
    int darkest = 255;
    // QRect::right() is inclusive, hence the +1. For example, left 10, width 20 and ratio 2 scan x
    // from 20 up to, but not including, 60.
    for (int x = int(area.left() * dpr); x < int((area.right() + 1) * dpr); ++x) {
        for (int y = int(area.top() * dpr); y < int((area.bottom() + 1) * dpr); ++y)
            darkest = qMin(darkest, qGray(shot.pixel(x, y)));
    }
    return darkest;
}

AlertController *openAlert()
{
    // Returns null when the topmost presented controller is not an alert.
    return dynamic_cast<AlertController *>(AlertController::topPresentedController());
}

// The alert's button with that title.
Button *alertButton(AlertController *alert, const QString &title)
{
    for (int i = 0; i < alert->numberOfActions(); ++i) {
        if (alert->actionTitle(i) == title)
            return alert->actionButton(i);
    }
    // Null when no action carries that title.
    return nullptr;
}

} // namespace

class tst_OrderListViewController : public QObject
{
    Q_OBJECT

    WorkOrderServer m_stand;
    // This reference is bound to m_stand's member, so it relies on m_stand being declared, and
    // therefore constructed, first.
    HttpStandIn &m_server = m_stand.http;

    // Holds one opened application. Members are destroyed in reverse order, so the screen's
    // pointer is released before the harness goes.
    struct Opened
    {
        std::unique_ptr<AppHarness> app;
        std::shared_ptr<OrderListViewController> screen;
        [[nodiscard]] OrderListView *view() const { return screen->mainview(); }
        // Counts the view model's orders, not the table's cells.
        [[nodiscard]] int rows() const { return int(screen->viewmodel()->orderModelarry().size()); }
    };

    // The application on a device with the list screen pushed over the home screen, its first page
    // shown (unless told not to wait).
    Opened open(bool phone, bool waitForRows = true)
    {
        return open(phone ? Device::phone() : Device::pad(), waitForRows);
    }
    Opened open(const Device::Profile &profile, bool waitForRows = true)
    {
        Opened opened;
        opened.app = std::make_unique<AppHarness>(profile);
        opened.screen = ViewController::make<OrderListViewController>();
        opened.app->navigation()->pushViewController(opened.screen, false);
        // Waits until the header has stopped refreshing and the view reports showEmpty. A timeout
        // only warns, so the case then fails on its own checks.
        if (waitForRows && !waitFor([&] {
                return !opened.view()->freshHeader()->isRefreshing() && opened.view()->showEmpty();
            }))
            qWarning("the first page did not arrive");
        return opened;
    }

    // The page numbers the stand received on the list path, in order.
    [[nodiscard]] QStringList askedPages() const { return m_stand.askedPages(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_stand.start(QStringLiteral("127.0.0.142")), qPrintable(m_server.errorString()));
        useWiredNetwork();
    }
    void init()
    {
        m_stand.reset();
        // Reachable from the start, whichever case ran before (or none): a screen opened straight after
        // the launch would otherwise ask before the monitor's first report.
        network()->setNetworkStats(2);
        // The finish request must carry this id; confirm checks it.
        UserDatas::sharedMemory()->setUserid(QStringLiteral("1001"));
    }
    void cleanup()
    {
        // Releasing held replies first means no request from this case is still pending when the
        // next one starts.
        m_server.releaseHeld();
        // Dismissing the HUD makes hudForm() start at None in the next case.
        KQHUDDismiss();
        // Restored because emptyState changes reachability from inside a reply script.
        network()->setNetworkStats(2);
    }

    void listWithRows_data() { addDeviceRows(); }
    void listWithRows()
    {
        QFETCH(bool, phone);
        Opened opened = open(phone);
        OrderListViewController *screen = opened.screen.get();
        LZNavigationController *nav = opened.app->navigation();
        QCOMPARE(screen->navigationItem()->title(), QStringLiteral("质检派单列表"));
        QVERIFY(!nav->isNavigationBarHidden());
        QCOMPARE(screen->navigationItem()->leftBarButtonItem().imageName, QStringLiteral("backimg"));
        // Opening the screen asks for page 1 once, and nothing more.
        QCOMPARE(askedPages(), QStringList{"1"});
        // One page holds 20 orders.
        QCOMPARE(opened.rows(), 20);

        OrderListView *view = opened.view();
        TableView *table = view->tableview();
        QCOMPARE(frameIn(view, screen), QRectF(screen->rect()));
        QCOMPARE(frameIn(table, screen), QRectF(screen->rect()));
        // Point sizes of the phone (375×667) and pad (768×1024) profiles. Design sizes are scaled
        // by them, so the row height is 90 on a phone and 130 on a pad.
        const qreal W = phone ? 375 : 768;
        const qreal H = phone ? 667 : 1024;
        const qreal rowHeight = phone ? H * 90 / 667 : H * 130 / 1024;
        // Row 1 starts one row height down: on a phone that is the frame (0, 90, 375, 90).
        QCOMPARE(table->rectForRowAtIndexPath(1), QRectF(0, rowHeight, W, rowHeight));
        // Only the rows in view have cells.
        QVERIFY(table->cellsMade() <= int(table->height() / rowHeight) + 1);

        OrderParentTableViewCell *cell = cellOf(view, 0);
        QVERIFY(cell);
        // The device profile decides which cell class the table makes.
        QCOMPARE(bool(qobject_cast<OrderPhoneTableViewCell *>(cell)), phone);
        QCOMPARE(bool(qobject_cast<OrderPadTableViewCell *>(cell)), !phone);
        // Row 0 shows the first order the stand generated.
        const DealershipReplies::WorkOrder first = m_server.replies().workOrders().first();
        QCOMPARE(cell->carlab()->text(), QStringLiteral("车牌号：") + first.carNumber);
        QCOMPARE(cell->weituolab()->text(), QStringLiteral("工单号：") + first.number);
        QCOMPARE(cell->jintimelab()->text(), QStringLiteral("进场时间：") + first.enteredAt);
        QCOMPARE(cell->guwenlab()->text(), QStringLiteral("班组：") + first.workGroups);
        // The fourth order has no work group.
        QCOMPARE(cellOf(view, 3)->guwenlab()->text(), QStringLiteral("班组：暂无"));
        // The button's tag is its row index, which is how a tap on it finds its order.
        QCOMPARE(cellOf(view, 2)->zhongbtn()->tag(), 2);

        // Layout table, in points within the cell.
        auto near = [](const QRectF &actual, const QRectF &expected) {
            const bool ok = qAbs(actual.left() - expected.left()) <= 1 &&
                            qAbs(actual.top() - expected.top()) <= 1 &&
                            qAbs(actual.width() - expected.width()) <= 1 &&
                            qAbs(actual.height() - expected.height()) <= 1;
            if (!ok)
                qWarning() << actual << "expected" << expected;
            return ok;
        };
        // Design margins: 5 points from the top and 15 from the left on both devices, with
        // 20-point lines on a phone and 30-point lines on a pad. Label i sits i lines down.
        const qreal top = phone ? H * 5 / 667 : H * 5 / 1024;
        const qreal left = phone ? W * 15 / 375 : W * 15 / 768;
        const qreal lineHeight = phone ? H * 20 / 667 : H * 30 / 1024;
        const QList<QLabel *> labels{cell->carlab(), cell->weituolab(), cell->jintimelab(), cell->guwenlab()};
        for (int i = 0; i < labels.size(); ++i) {
            QLabel *label = labels.at(i);
            QVERIFY(near(frameIn(label, cell),
                         QRectF(left, top + i * lineHeight, label->sizeHint().width(), lineHeight)));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(51, 51, 51));
            // A darkest grey of exactly 51 means the label's text is drawn in its palette colour
            // and nothing darker covers it.
            QCOMPARE(darkestIn(screen, label), 51);
            // A label at least as wide as its size hint shows its whole text without eliding.
            QVERIFY(!label->text().isEmpty() && label->width() >= label->sizeHint().width());
        }
        QVERIFY(cell->carlab()->font().bold());
        QCOMPARE(Font::pointSize(cell->carlab()->font()), phone ? 16.0 : 17.0);
        QCOMPARE(Font::pointSize(cell->weituolab()->font()), phone ? 15.0 : 17.0);
        // On a phone both sides of the icon scale with the width; on a pad the height scales with
        // the screen height.
        const QSizeF icon = phone ? QSizeF(W * 8 / 375, W * 13 / 375) : QSizeF(W * 8 / 768, H * 13 / 1024);
        const qreal iconRight = W - (phone ? W * 15 / 375 : W * 15 / 768);
        // The icon sits 15 design points from the right edge, centred vertically. On a phone that
        // is (352, 38.5, 8, 13) in a 90-point row.
        const QRectF iconFrame(iconRight - icon.width(), (rowHeight - icon.height()) / 2, icon.width(),
                               icon.height());
        QVERIFY(near(frameIn(cell->iconright(), cell), iconFrame));
        QVERIFY(!cell->iconright()->image().isNull());
        const QSizeF button =
            phone ? QSizeF(W * 80 / 375, H * 40 / 667) : QSizeF(W * 105 / 768, H * 55 / 1024);
        // The button sits 15 points left of the icon, centred vertically. On a phone that is (257,
        // 25, 80, 40).
        QVERIFY(near(frameIn(cell->zhongbtn(), cell),
                     QRectF(iconFrame.left() - 15 - button.width(), (rowHeight - button.height()) / 2,
                            button.width(), button.height())));
        QCOMPARE(cell->zhongbtn()->title(), QStringLiteral("终检"));
        QCOMPARE(cell->zhongbtn()->titleColor(), QColor(Qt::white));
        QCOMPARE(cell->zhongbtn()->backgroundColor(), QColor(Qt::black));
        QCOMPARE(Font::pointSize(cell->zhongbtn()->titleFont()), phone ? 14.0 : 17.0);
        QCOMPARE(cell->xian()->lineFrame(), QRectF(0, cell->height() - 0.5, W, 0.5)); // one pixel at scale 2
        QCOMPARE(cell->xian()->backgroundColor(), QColor(234, 234, 234));
        // With rows present, the empty-state overlay stays hidden.
        QVERIFY(!view->tableview()->emptyDataSetView()->isVisible());
        screenshot(screen, phone ? "order-list-phone" : "order-list-pad");
    }

    // A record's texts are shown as their own characters, each in the single line of its row.
    void rowTextsAreNotMarkup_data() { addHostileTextRows(); }
    void rowTextsAreNotMarkup()
    {
        QFETCH(QString, hostile);
        // Every text field of this one order gets the same hostile string; the id and status are
        // ordinary values.
        const QJsonObject record{{"id", 57},
                                 {"car_number", hostile},
                                 {"workordernum", hostile},
                                 {"fmtcar_jcdatetime", hostile},
                                 {"toworkgroupnames", hostile},
                                 {"status", 6}};
        // A single-page envelope with a total of 1, so the list ends after this record.
        const QJsonObject page{{"records", QJsonArray{record}}, {"total", 1}, {"current", 1}, {"size", 20}};
        m_server.script(kListPath, Reply::envelope(0, QString(), {{"data", page}}));
        Opened opened = open(false);
        QCOMPARE(opened.rows(), 1);
        OrderParentTableViewCell *cell = cellOf(opened.view(), 0);
        QVERIFY(cell);
        // The pad line height: 30 design points on a 1024-point-high screen.
        const qreal lineHeight = 1024.0 * 30 / 1024;
        const QList<QLabel *> labels{cell->carlab(), cell->weituolab(), cell->jintimelab(), cell->guwenlab()};
        const QStringList formats{"车牌号：", "工单号：", "进场时间：", "班组："};
        for (int i = 0; i < labels.size(); ++i) {
            // Each label must show its prefix followed by the hostile text exactly as given.
            VERIFY_NO_FAULT(labelFault(labels.at(i), formats.at(i) + hostile));
            // Still one line high, so the text neither wraps nor grows the label.
            QVERIFY(qAbs(frameIn(labels.at(i), cell).height() - lineHeight) <= 1);
        }
        VERIFY_NO_FAULT(markupDrawn(opened.screen->window()->grab().toImage()));
        VERIFY_NO_FAULT(labelsNotPlainIn(opened.screen->window()));
        // The data tag becomes part of the file name, with its spaces turned into dashes.
        screenshot(opened.screen.get(), QStringLiteral("order-list-outside-text-%1")
                                            .arg(QTest::currentDataTag())
                                            .replace(QLatin1Char(' '), QLatin1Char('-')));
    }

    // The line under each row is one device pixel high on every screen scale, on the row's bottom edge.
    void rowLineIsOnePixel_data() { addDeviceScaleRows(); }
    void rowLineIsOnePixel()
    {
        QFETCH(bool, phone);
        QFETCH(qreal, scale);
        Device::Profile profile = phone ? Device::phone() : Device::pad();
        // Only the scale changes, so the point layout stays the same while the device pixels
        // differ.
        profile.scale = scale;
        Opened opened = open(profile);
        OrderParentTableViewCell *cell = cellOf(opened.view(), 0);
        QVERIFY(cell);
        const qreal height = cell->height();
        // The line is 1/scale points high at the bottom of the row. At scale 3 its top is the row
        // height minus 0.333.
        QCOMPARE(cell->xian()->lineFrame(), QRectF(0, height - 1 / scale, cell->width(), 1 / scale));
        // Drawn as that screen shows it: the row's last row of device pixels, and only that, is grey.
        const QColor grey(234, 234, 234);
        // Over the last three points of column 2, exactly one device pixel is grey; the second
        // check finds it inside the line's own band.
        QCOMPARE(pixelsInColumn(cell, scale, 2, height - 3, height, grey), 1);
        QCOMPARE(pixelsInColumn(cell, scale, 2, height - 1 / scale, height, grey), 1);
    }

    void emptyState_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("fails");         // the list request fails in transport
        QTest::addColumn<int>("statsMeanwhile"); // reachability when the reply arrives
        QTest::addColumn<QString>("text");
        const QString offline = QStringLiteral("网络不可用，请检查网络后再试");
        const QString none = QStringLiteral("很抱歉，暂无数据");
        // Only a failed request while unreachable (state 0) shows the offline text. A failure in
        // any other state, and an empty reply, both show the no-data text.
        QTest::newRow("pad, failed while unreachable") << false << true << 0 << offline;
        QTest::newRow("phone, failed while unreachable") << true << true << 0 << offline;
        QTest::newRow("failed, state unknown") << false << true << -1 << none;
        QTest::newRow("failed, mobile data") << false << true << 1 << none;
        QTest::newRow("failed, Wi-Fi") << false << true << 2 << none;
        QTest::newRow("pad, no records") << false << false << 2 << none;
        QTest::newRow("phone, no records") << true << false << 2 << none;
    }
    void emptyState()
    {
        QFETCH(bool, phone);
        QFETCH(bool, fails);
        QFETCH(int, statsMeanwhile);
        QFETCH(QString, text);
        // The stand's generated list is empty, so a successful reply has no records.
        m_server.replies().setWorkOrderCount(0);
        // The script runs as the request arrives, so reachability is already changed when the
        // screen handles the reply.
        m_server.script(kListPath, [this, fails, statsMeanwhile](const HttpStandIn::Request &request) {
            network()->setNetworkStats(statsMeanwhile);
            // A gateway error is a transport failure for the client. The reply is kept back until the
            // test has looked at the screen while it waits.
            return (fails ? Reply::raw("<html>Bad Gateway</html>", "text/html", 502)
                          : m_server.replies().reply(request))
                .held();
        });
        // Not waiting for rows, because the reply is held until the test releases it.
        Opened opened = open(phone, false);
        OrderListView *view = opened.view();
        EmptyDataSetView *overlay = view->tableview()->emptyDataSetView();
        // Nothing before the first result, even with no rows.
        QVERIFY(waitFor([this] { return m_server.heldCount() == 1; }));
        QVERIFY(view->freshHeader()->isRefreshing());
        QVERIFY(!overlay->isVisible());
        m_server.releaseHeld();

        QVERIFY(waitFor([&] { return !view->freshHeader()->isRefreshing(); }));
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->detailLabel()->text(), text);
        // Plain text, so the message is never read as markup.
        QCOMPARE(overlay->detailLabel()->textFormat(), Qt::PlainText);
        QVERIFY(overlay->detailLabel()->wordWrap());
        QCOMPARE(overlay->detailLabel()->palette().color(QPalette::WindowText), QColor(170, 170, 170));
        QCOMPARE(Font::pointSize(overlay->detailLabel()->font()), 14.0);
        // Drawn in that grey, not in the list's text colour.
        QCOMPARE(darkestIn(opened.screen.get(), overlay->detailLabel()), 170);
        QVERIFY(overlay->imageView()->isVisible());
        QVERIFY(!overlay->imageView()->image().isNull());
        QVERIFY(frameIn(overlay, opened.screen.get())
                    .contains(frameIn(overlay->imageView(), opened.screen.get())));
        QCOMPARE(hudForm(), ProgressHUD::Form::None); // a failed list shows no message
        // Screenshots are taken only for the looks that differ: the offline failure, and an empty
        // list without a failure.
        if (statsMeanwhile == 0 || !fails)
            screenshot(opened.screen.get(), QStringLiteral("order-list-empty-%1-%2")
                                                .arg(phone ? "phone" : "pad", fails ? "offline" : "none"));

        // Chosen again at the next reload: the network is back and the list is still empty.
        m_server.clearScripts();
        network()->setNetworkStats(2);
        view->freshHeader()->beginRefreshing();
        QVERIFY(waitFor([&] { return !view->freshHeader()->isRefreshing(); }));
        QCOMPARE(overlay->detailLabel()->text(), QStringLiteral("很抱歉，暂无数据"));
        // Rows hide it.
        m_server.replies().setWorkOrderCount(3);
        view->freshHeader()->beginRefreshing();
        QVERIFY(waitFor([&] { return opened.rows() == 3; }));
        QVERIFY(!overlay->isVisible());
    }

    void confirm_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("serverRefuses");
        QTest::addColumn<bool>("listChangesMeanwhile");
        QTest::addColumn<QString>("sentId");
        QTest::addColumn<bool>("reloads");
        // Generated order ids start at 57, so the third row is 59.
        QTest::newRow("确定 on the third row") << "确定" << false << false << "59" << true;
        QTest::newRow("取消 sends nothing") << "取消" << false << false << "" << false;
        // The server answers with code 5 and a message. The message is shown in the HUD and the
        // list is not reloaded.
        QTest::newRow("refused: list left as it was") << "确定" << true << false << "59" << false;
        // After the refresh, row 2 holds order 60, yet the alert must still send the tapped order,
        // 59.
        QTest::newRow("the tapped order, though the list changed") << "确定" << false << true << "59" << true;
    }
    void confirm()
    {
        QFETCH(QString, button);
        QFETCH(bool, serverRefuses);
        QFETCH(bool, listChangesMeanwhile);
        QFETCH(QString, sentId);
        QFETCH(bool, reloads);
        Opened opened = open(false);
        OrderListView *view = opened.view();
        QCOMPARE(opened.rows(), 20);
        if (serverRefuses)
            m_server.script(kFinishPath, Reply::envelope(5, QStringLiteral("该工单已终检")));

        // Tapping the button on row 2 opens the confirmation alert.
        tap(cellOf(view, 2)->zhongbtn());
        AlertController *alert = openAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("提示"));
        QCOMPARE(alert->message(), QStringLiteral("非终检人员请勿确认，是否确认终检?"));
        // Cancel is the first of exactly two actions.
        QCOMPARE(alert->actionTitle(0), QStringLiteral("取消"));
        QCOMPARE(alert->numberOfActions(), 2);
        QVERIFY(alertButton(alert, QStringLiteral("确定")));

        if (listChangesMeanwhile) {
            // Another inspector finished the first order; a refresh moves every row up by one.
            QVERIFY(m_stand.finishElsewhere(QStringLiteral("57")));
            view->loadfreshData();
            QVERIFY(waitFor(
                [&] { return opened.screen->viewmodel()->orderModelarry().first().orderid == "58"; }));
        }
        // Only requests caused by the alert's button are recorded from here on.
        m_server.clearRequests();
        tap(alertButton(alert, button));
        if (sentId.isEmpty()) {
            // A short wait lets any request that was going to be sent arrive before checking that
            // none did.
            QTest::qWait(300);
            QVERIFY(m_server.requests().isEmpty());
            return;
        }
        QVERIFY(waitFor([&] { return m_server.requests(kFinishPath).size() == 1; }));
        const HttpStandIn::Request sent = m_server.requests(kFinishPath).first();
        // The finish request carries the order id and the user id as form fields.
        QCOMPARE(sent.field(QStringLiteral("workorder_id")), sentId);
        QCOMPARE(sent.field(QStringLiteral("userid")), QStringLiteral("1001"));
        if (reloads) {
            // Success reloads page 1 only; the wait also covers the refresh command finishing.
            QVERIFY(waitFor(
                [&] { return askedPages() == QStringList{"1"} && !view->freshHeader()->isRefreshing(); }));
            QVERIFY(waitFor([&] { return !opened.screen->viewmodel()->refreshCommand()->isExecuting(); }));
            for (const OrderModel &order : opened.screen->viewmodel()->orderModelarry())
                QVERIFY(order.orderid != sentId);
            // Page 1 still fills 20 rows after one order is removed.
            QCOMPARE(opened.rows(), 20);
        } else {
            // The server's refusal text is shown in the HUD.
            QVERIFY(waitFor([] { return hudText() == QStringLiteral("该工单已终检"); }));
            // The extra wait gives a reload time to start, so its absence below means something.
            QTest::qWait(200);
            QVERIFY(askedPages().isEmpty());
            // Row 2 still holds the order that was refused.
            QCOMPARE(opened.screen->viewmodel()->orderModelarry().at(2).orderid, QStringLiteral("59"));
        }
    }

    void rowTapForwardsTheRecord_data() { addDeviceRows(); }
    void rowTapForwardsTheRecord()
    {
        QFETCH(bool, phone);
        Opened opened = open(phone);
        QSignalSpy requested(opened.screen.get(), &OrderListViewController::signingScreenRequested);
        OrderParentTableViewCell *cell = cellOf(opened.view(), 2);
        // x = 30 falls on the labels, away from the button at the right.
        tap(cell, QPointF(30, cell->height() / 2)); // on the labels, not the button
        QCOMPARE(requested.size(), 1);
        // The signal's only argument is the row's OrderModel.
        const OrderModel record = requested.first().first().value<OrderModel>();
        QCOMPARE(record, opened.screen->viewmodel()->orderModelarry().at(2));
        QCOMPARE(record.orderid, QStringLiteral("59"));
        // The signing screen opens for that order.
        auto *signing =
            qobject_cast<ZJImageSignViewController *>(opened.app->navigation()->topViewController());
        QVERIFY(signing);
        QCOMPARE(signing->ordermodel(), record);
        // The pop waits until the push transition has ended.
        QVERIFY(waitFor([&] { return !opened.app->navigation()->isTransitioning(); }));
        opened.app->navigation()->popViewControllerAnimated(false);
        // Back on the list, which reloads page 1 on appearing.
        QVERIFY(waitFor([&] {
            return !opened.view()->freshHeader()->isRefreshing() &&
                   !opened.screen->viewmodel()->refreshCommand()->isExecuting();
        }));
        cell = cellOf(opened.view(), 2);
        QVERIFY(cell);
        // No row stays selected after returning.
        QCOMPARE(opened.view()->tableview()->indexPathForSelectedRow(), -1);
        // The button is not a row tap.
        tap(cell->zhongbtn());
        QCOMPARE(requested.size(), 1);
        QVERIFY(openAlert());
        tap(alertButton(openAlert(), QStringLiteral("取消")));
    }

    void everyAppearanceReloadsPageOne()
    {
        Opened opened = open(false);
        OrderListView *view = opened.view();
        // Scrolling to the end makes the footer load page 2, giving 40 rows.
        view->tableview()->setContentOffset(view->tableview()->contentHeight());
        QVERIFY(waitFor([&] { return opened.rows() == 40; }));
        m_server.clearRequests();
        auto other = ViewController::make<ViewController>();
        // A push followed by a pop, both without animation, makes the list appear again.
        opened.app->navigation()->pushViewController(other, false);
        opened.app->navigation()->popViewControllerAnimated(false);
        QVERIFY(
            waitFor([&] { return askedPages().value(0) == "1" && !view->freshHeader()->isRefreshing(); }));
        // The list starts again at the first order, 57.
        QCOMPARE(opened.screen->viewmodel()->orderModelarry().first().orderid, QStringLiteral("57"));
        // The list shrank to one page while it sat at its end, so the footer asks for page 2 again.
        QVERIFY(waitFor([&] { return !view->freshFooter()->isRefreshing(); }));
        QCOMPARE(askedPages(), (QStringList{"1", "2"}));
        QCOMPARE(opened.rows(), 40);
    }

    void loadMoreAtTheEnd()
    {
        Opened opened = open(true);
        OrderListView *view = opened.view();
        TableView *table = view->tableview();
        // The next list request fails.
        m_server.replies().failListRequests(1);
        // Scrolling to the end asks for page 2, which then fails.
        table->setContentOffset(table->contentHeight());
        QVERIFY(waitFor([&] { return askedPages().size() == 2 && !view->freshFooter()->isRefreshing(); }));
        QCOMPARE(opened.rows(), 20); // failed: the rows stay, no message
        QCOMPARE(hudForm(), ProgressHUD::Form::None);
        // The footer is not left in an all-loaded state: leaving the end and coming back loads again.
        table->setContentOffset(0);
        table->setContentOffset(table->contentHeight());
        // The failed page 2 is skipped: page 3 holds the last 5 of the 45 orders.
        QVERIFY(waitFor([&] { return opened.rows() == 25; }));
        QCOMPARE(askedPages(), (QStringList{"1", "2", "3"}));
        // Index 20 holds 97 (57 + 40), the first order of page 3, which shows that page 2's orders
        // were not loaded.
        QCOMPARE(opened.screen->viewmodel()->orderModelarry().at(20).orderid, QStringLiteral("97"));
    }

    void replyAfterTheScreenWent()
    {
        // The list's reply is kept back until the screen has gone.
        m_server.script(kListPath, [this](const HttpStandIn::Request &request) {
            return m_server.replies().reply(request).held();
        });
        // lists.ended() is used below to wait until the single list reply has finished on the
        // client side.
        const ClientReplies lists(kListPath);
        Opened opened = open(false, false);
        QVERIFY(waitFor([this] { return m_server.heldCount() == 1; }));
        // QPointer becomes null once the view is destroyed, which shows the screen really went
        // away.
        QPointer<OrderListView> view = opened.view();
        opened.app->navigation()->popViewControllerAnimated(false);
        // Dropping the test's own pointer leaves the screen free to be destroyed after the pop.
        opened.screen.reset();
        QVERIFY(waitFor([&] { return view.isNull(); }));
        m_server.releaseHeld();
        // The reply arrives with nobody left to show it.
        QVERIFY(waitFor([&] { return lists.ended() == 1; }));
        // Lets any delivery still queued for the reply run before counting requests.
        QCoreApplication::processEvents();
        // Exactly one list request was made: the late reply causes no retry.
        QCOMPARE(m_server.requests(kListPath).size(), 1);
    }
};

PADSIGN_TEST_MAIN(tst_OrderListViewController)
#include "tst_OrderListViewController.moc"
