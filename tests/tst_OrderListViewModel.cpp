/*
 * Drives OrderListViewModel's refresh, load-more and zhong commands against a scripted local HTTP
 * server, then checks the pages asked for, the rows kept, the values emitted and the HUD shown.
 * init() gives each test a reset server and a fresh model, records every value the two list
 * commands emit, and sets the user id. cleanup() releases held replies and dismisses the HUD.
 * Helpers run a command and wait until it stops executing, so assertions read a settled model.
 * Scripted, delayed and held replies fix the order in which overlapping replies arrive; the list
 * commands are expected to emit 0 after a usable reply and 2 after a failure.
 */
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "network/NetworkModel.h"
#include "platform/reactive/Command.h"
#include "support/ClientReplies.h"
#include "support/TestSupport.h"
#include "support/WorkOrderServer.h"
#include "workorders/OrderListViewModel.h"
#include "workorders/UserDatas.h"

#include <QJsonArray>

using namespace TestSupport;
using Reply = HttpStandIn::Reply;

// Lets a Reply travel inside a QVariant, so replyShapes_data can carry whole replies in one data
// column.
Q_DECLARE_METATYPE(HttpStandIn::Reply)

namespace {

// The list path both filters recorded requests and selects which replies a script replaces.
const QString kListPath = WorkOrderServer::kListPath;
const QString kFinishPath = WorkOrderServer::kFinishPath;

NetworkModel *network()
{
    return NetworkModel::sharedNetworkModel();
}

// A list reply whose "data" holds the given "records" value.
Reply listReply(const QJsonValue &records)
{
    // Code 0 with an empty message makes an envelope the model accepts, so only the shape of
    // "records" varies between rows.
    return Reply::envelope(0, QString(),
                           {{QStringLiteral("data"), QJsonObject{{QStringLiteral("records"), records}}}});
}

} // namespace

class tst_OrderListViewModel : public QObject
{
    Q_OBJECT

    WorkOrderServer m_stand;
    // Binds to a member of m_stand, so m_stand must stay declared above this line to be
    // constructed first.
    HttpStandIn &m_server = m_stand.http;
    // m_app lives for the whole run, while m_model is rebuilt by init() for every test.
    std::unique_ptr<AppHarness> m_app;
    std::unique_ptr<OrderListViewModel> m_model;
    // Values in emission order; init() clears both lists, so index 0 is always the test's first
    // execution.
    QVariantList m_refreshValues;
    QVariantList m_loadMoreValues;

    // Runs the command and waits until its execution has ended.
    [[nodiscard]] bool run(Command *command)
    {
        // A command that refuses to start fails the helper without waiting.
        if (!command->execute())
            return false;
        // True only once execution has ended, so callers may read values, rows and pageNo straight
        // after.
        return waitFor([command] { return !command->isExecuting(); });
    }
    [[nodiscard]] bool refresh() { return run(m_model->refreshCommand()); }
    [[nodiscard]] bool loadMore() { return run(m_model->loadMoreCommand()); }

    [[nodiscard]] QStringList ids() const
    {
        QStringList list;
        for (const OrderModel &order : m_model->orderModelarry())
            list.append(order.orderid);
        return list;
    }
    // Ids of the server's orders from..to-1.
    [[nodiscard]] static QStringList expectedIds(int from, int to)
    {
        QStringList list;
        for (int i = from; i < to; ++i)
            list.append(QString::number(57 + i));
        return list;
    }
    // The pageNo field of each recorded list request, in the order the requests were made.
    [[nodiscard]] QStringList askedPages() const { return m_stand.askedPages(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The server listens on a loopback address; errorString explains a failed start.
        QVERIFY2(m_stand.start(QStringLiteral("127.0.0.141")), qPrintable(m_server.errorString()));
        useWiredNetwork();
        m_app = std::make_unique<AppHarness>();
        // No test runs until the network model has settled on 2, the state init() and cleanup()
        // restore.
        QVERIFY(waitFor([] { return network()->networkStats() == 2; }));
    }
    void cleanupTestCase()
    {
        // Tears down in the reverse order of creation, the model before the application harness.
        m_model.reset();
        m_app.reset();
    }
    void init()
    {
        // Undoes per-test changes such as setWorkOrderCount and scripts, so every test sees the
        // default 45 orders.
        m_stand.reset();
        network()->setNetworkStats(2);
        // A new model each test, so pageNo and rows never carry over.
        m_model.reset(KQViewModel::alloc<OrderListViewModel>());
        m_refreshValues.clear();
        m_loadMoreValues.clear();
        m_model->refreshCommand()->subscribeNext(this,
                                                 [this](const QVariant &v) { m_refreshValues.append(v); });
        m_model->loadMoreCommand()->subscribeNext(this,
                                                  [this](const QVariant &v) { m_loadMoreValues.append(v); });
        // The default user; confirm overrides it, and the next init() sets it back.
        UserDatas::sharedMemory()->setUserid(QStringLiteral("1001"));
    }
    void cleanup()
    {
        // Releases replies a test left held, so they do not outlive it.
        m_server.releaseHeld();
        network()->setNetworkStats(2);
        KQHUDDismiss();
    }

    // Checks the defaults (page size 20, page 0, no rows) and that initWithModel with an empty
    // QVariant returns the model itself and leaves the page size at 20.
    void pageSizeIsSetBeforeAnyInitialiser()
    {
        QCOMPARE(m_model->pageSize(), 20);
        QCOMPARE(m_model->pageNo(), 0);
        QVERIFY(m_model->orderModelarry().isEmpty());
        QCOMPARE(m_model->initWithModel(QVariant()), m_model.get());
        QCOMPARE(m_model->pageSize(), 20);
    }

    void forms_data()
    {
        // R refresh, M load more, F load more that the server refuses.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<int>("pageNo");
        // With "RMFM", pages 1 and 2 succeed, the refused request for page 3 still moves pageNo to
        // 3, and the last M asks for 4.
        QTest::newRow("first refresh") << "R" << QStringList{"1"} << 1;
        QTest::newRow("three load mores") << "RMMM" << QStringList{"1", "2", "3", "4"} << 4;
        QTest::newRow("failed load more after page 2 still advances")
            << "RMFM" << QStringList{"1", "2", "3", "4"} << 4;
        QTest::newRow("refresh starts again at 1") << "RMMR" << QStringList{"1", "2", "3", "1"} << 1;
    }
    void forms()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, pages);
        QFETCH(int, pageNo);
        for (const QChar step : steps) {
            if (step == QLatin1Char('F'))
                m_server.replies().failListRequests(1);
            QVERIFY(step == QLatin1Char('R') ? refresh() : loadMore());
            if (step == QLatin1Char('F')) {
                // A refused load more still leaves pageNo at 3 and emits 2.
                QCOMPARE(m_model->pageNo(), 3);
                QCOMPARE(m_loadMoreValues.last(), QVariant(2));
            }
        }
        QCOMPARE(askedPages(), pages);
        QCOMPARE(m_model->pageNo(), pageNo);
        // Every list request is a POST carrying exactly three fields: pageNo, pageSize 20 and
        // ltandeqstatus 6.
        for (const HttpStandIn::Request &request : m_server.requests(kListPath)) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.field(QStringLiteral("pageSize")), QStringLiteral("20"));
            QCOMPARE(request.field(QStringLiteral("ltandeqstatus")), QStringLiteral("6"));
            QCOMPARE(request.fields.size(), 3);
        }
        QCOMPARE(hudForm(), ProgressHUD::Form::None); // no overlay and no toast for the list
    }

    // With the default 45 orders, pages of 20 fill 20, 40 and then 45 rows; page 4 is empty yet
    // still emits 0, and a refresh cuts the list back to the first 20.
    void pagesFillTheList()
    {
        QVERIFY(refresh());
        QCOMPARE(ids(), expectedIds(0, 20));
        QVERIFY(loadMore());
        QVERIFY(loadMore());
        QCOMPARE(ids(), expectedIds(0, 45));
        QVERIFY(loadMore()); // past the end: nothing appended, still a success
        QCOMPARE(ids(), expectedIds(0, 45));
        QCOMPARE(m_loadMoreValues, (QVariantList{0, 0, 0}));
        QVERIFY(refresh());
        QCOMPARE(ids(), expectedIds(0, 20));
        QCOMPARE(m_refreshValues, (QVariantList{0, 0}));
        // A record without a work group keeps it missing; the others carry the server's texts.
        const OrderModel fourth = m_model->orderModelarry().at(3);
        QVERIFY(fourth.toworkgroupnames.isNull());
        QCOMPARE(fourth.workordernum, m_server.replies().workOrders().at(3).number);
    }

    // An empty records array is a usable reply, so the refresh emits 0 and clears the earlier 20
    // rows.
    void emptyRefreshEmptiesTheList()
    {
        QVERIFY(refresh());
        QCOMPARE(m_model->orderModelarry().size(), 20);
        m_server.replies().setWorkOrderCount(0);
        QVERIFY(refresh());
        QVERIFY(m_model->orderModelarry().isEmpty());
        QCOMPARE(m_refreshValues, (QVariantList{0, 0}));
    }

    void replyShapes_data()
    {
        QTest::addColumn<QVariant>("reply"); // a Reply
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("rows"); // rows after a first good refresh of 20 and this refresh
        auto wrap = [](const Reply &r) { return QVariant::fromValue(r); };
        // Failures of transport or envelope (500, dropped, not JSON, no code) emit 2 and keep the
        // earlier 20 rows; a valid envelope with a missing or malformed data or records part emits
        // 0 and clears the list.
        QTest::newRow("refused by the server") << wrap(Reply::envelope(500, QStringLiteral("忙"))) << 2 << 20;
        QTest::newRow("connection dropped") << wrap(Reply::dropped()) << 2 << 20;
        QTest::newRow("not JSON") << wrap(Reply::raw("<html>", "text/html")) << 2 << 20;
        QTest::newRow("no code") << wrap(Reply::json(QJsonObject{{"data", QJsonObject{}}})) << 2 << 20;
        QTest::newRow("no data") << wrap(Reply::envelope(0, QString())) << 0 << 0;
        QTest::newRow("data not an object")
            << wrap(Reply::envelope(0, QString(), {{"data", QJsonArray{1, 2}}})) << 0 << 0;
        QTest::newRow("null records") << wrap(listReply(QJsonValue::Null)) << 0 << 0;
        QTest::newRow("records not an array") << wrap(listReply(QStringLiteral("x"))) << 0 << 0;
        // Of the four elements only the two objects become rows, the one with a text id included.
        QTest::newRow("elements that are not objects are skipped")
            << wrap(listReply(
                   QJsonArray{QJsonObject{{"id", 1}}, 7, QJsonValue::Null, QJsonObject{{"id", "2"}}}))
            << 0 << 2;
    }
    void replyShapes()
    {
        QFETCH(QVariant, reply);
        QFETCH(int, value);
        QFETCH(int, rows);
        QVERIFY(refresh());
        // Only the second refresh gets the scripted reply; the first fills the 20 rows the failure
        // cases must keep.
        m_server.script(kListPath, reply.value<Reply>());
        QVERIFY(refresh());
        QCOMPARE(m_refreshValues, (QVariantList{0, value}));
        QCOMPARE(m_model->orderModelarry().size(), rows);
        // pageNo stays 1 whether the reply was used, emptied the list or failed.
        QCOMPARE(m_model->pageNo(), 1);
        QCOMPARE(hudForm(), ProgressHUD::Form::None);
    }

    // With networkStats 0 both commands end with 2 without sending anything, so only page 1
    // reaches the server.
    void unreachableNetworkEndsLikeAFailure()
    {
        QVERIFY(refresh());
        network()->setNetworkStats(0);
        QVERIFY(loadMore());
        QVERIFY(refresh());
        QCOMPARE(m_loadMoreValues, QVariantList{2});
        QCOMPARE(m_refreshValues, (QVariantList{0, 2}));
        // The failed load more did not move the page on: the next one after the network returns
        // asks for page 2, unlike the refused load more in forms.
        QCOMPARE(askedPages(), QStringList{"1"});
        QCOMPARE(m_model->orderModelarry().size(), 20);
        QCOMPARE(hudForm(), ProgressHUD::Form::None);
        // Both commands are free again once the network is back.
        network()->setNetworkStats(1);
        QVERIFY(loadMore());
        QCOMPARE(askedPages(), (QStringList{"1", "2"}));
    }

    void overlappingReplies_data()
    {
        // Delays of the page-1 and page-2 replies; which command starts first.
        QTest::addColumn<int>("page1Delay");
        QTest::addColumn<int>("page2Delay");
        QTest::addColumn<bool>("refreshFirst");
        QTest::addColumn<QStringList>("rows"); // server order indexes after both replies
        QTest::addColumn<QStringList>("nextPages");
        // A load more answered before the refresh it followed: asked again, never appended to old rows.
        QTest::newRow("page 2 overtakes page 1")
            << 400 << 0 << true << expectedIds(0, 20) << QStringList{"2"};
        // Page 1 first, then the page that follows it: both kept, in order.
        QTest::newRow("page 1 then page 2") << 0 << 400 << true << expectedIds(0, 40) << QStringList{"3"};
        // A load more of the old list answered after a refresh replaced it: dropped.
        QTest::newRow("old load more after the refresh")
            << 0 << 400 << false << expectedIds(0, 20) << QStringList{"2"};
    }
    void overlappingReplies()
    {
        QFETCH(int, page1Delay);
        QFETCH(int, page2Delay);
        QFETCH(bool, refreshFirst);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, nextPages);
        QVERIFY(refresh());
        if (!refreshFirst)
            QVERIFY(loadMore()); // the list shows pages 1 and 2 of the old list
        m_server.clearRequests();
        // The content still comes from the default replies; the script only adds a delay chosen by
        // the pageNo field.
        m_server.script(kListPath, [this, page1Delay, page2Delay](const HttpStandIn::Request &request) {
            const bool first = request.field(QStringLiteral("pageNo")) == QLatin1String("1");
            return m_server.replies().reply(request).delayed(first ? page1Delay : page2Delay);
        });
        Command *firstCommand = refreshFirst ? m_model->refreshCommand() : m_model->loadMoreCommand();
        Command *secondCommand = refreshFirst ? m_model->loadMoreCommand() : m_model->refreshCommand();
        // The second command starts without waiting, so both requests are in flight at once.
        QVERIFY(firstCommand->execute());
        QVERIFY(secondCommand->execute());
        QVERIFY(waitFor([&] { return !firstCommand->isExecuting() && !secondCommand->isExecuting(); }));
        QCOMPARE(ids(), rows);
        // Every execution still ended with its value, so neither the header nor the footer spins.
        QCOMPARE(m_refreshValues.last(), QVariant(0));
        QCOMPARE(m_loadMoreValues.last(), QVariant(0));

        // With the scripts gone, a fresh load more shows which page the model counts as next: 2
        // when the overlapped page 2 was dropped, 3 when it was kept.
        m_server.clearScripts();
        m_server.clearRequests();
        QVERIFY(loadMore());
        QCOMPARE(askedPages(), nextPages);
    }

    // A refresh that fails leaves the list as it was: its rows, and the page they reached for the next
    // load more. Load mores asked before it, or while it was under way, add nothing.
    void failedRefresh_data()
    {
        QTest::addColumn<QString>("asked"); // when a load more was asked
        QTest::newRow("no load more") << "none";
        QTest::newRow("load more asked during it, answered after the failure") << "during, after";
        QTest::newRow("load more asked during it, answered before the failure") << "during, before";
        QTest::newRow("load more asked before it, answered after the failure") << "before, after";
    }
    void failedRefresh()
    {
        QFETCH(QString, asked);
        // 100 orders let three pages fill 60 rows and still leave page 4 to load.
        m_server.replies().setWorkOrderCount(100);
        QVERIFY(refresh());
        QVERIFY(loadMore());
        QVERIFY(loadMore());
        QCOMPARE(ids(), expectedIds(0, 60));
        m_server.clearRequests();
        // The reply that comes second is held back until the first has been taken.
        const bool pageFirst = asked == QLatin1String("during, before");
        m_server.script(kListPath, [this, pageFirst](const HttpStandIn::Request &request) {
            if (request.field(QStringLiteral("pageNo")) == QLatin1String("1")) {
                const Reply refused = Reply::envelope(500, QStringLiteral("忙"));
                return pageFirst ? refused.held() : refused;
            }
            const Reply page = m_server.replies().reply(request);
            return pageFirst ? page : page.held();
        });

        Command *refreshing = m_model->refreshCommand();
        Command *loadingMore = m_model->loadMoreCommand();
        if (asked.startsWith(QLatin1String("before"))) {
            QVERIFY(loadingMore->execute());
            // The load more's reply must already be held before the refresh starts, so it was
            // asked first.
            QVERIFY(waitFor([this] { return m_server.heldCount() == 1; }));
        }
        QVERIFY(refreshing->execute());
        if (asked.startsWith(QLatin1String("during")))
            QVERIFY(loadingMore->execute());
        if (asked != QLatin1String("none")) {
            Command *answeredFirst = pageFirst ? loadingMore : refreshing;
            // Waits until the first answer was taken and the other reply is held, then releases
            // it, so the replies arrive in the chosen order.
            QVERIFY(waitFor([&] { return !answeredFirst->isExecuting() && m_server.heldCount() == 1; }));
            m_server.releaseHeld();
        }
        QVERIFY(waitFor([&] { return !refreshing->isExecuting() && !loadingMore->isExecuting(); }));
        QCOMPARE(m_refreshValues.last(), QVariant(2));
        QCOMPARE(ids(), expectedIds(0, 60));
        // The failed refresh keeps pageNo 3 and the 60 rows, so the next load more asks for page 4
        // and appends ids 60 to 79.
        QCOMPARE(m_model->pageNo(), 3);

        m_server.clearScripts();
        m_server.clearRequests();
        QVERIFY(loadMore());
        QCOMPARE(askedPages(), QStringList{"4"});
        QCOMPARE(ids(), expectedIds(0, 80));
    }

    void confirm_data()
    {
        // "row N" passes the int N, "record N" passes the OrderModel at row N, and "empty record"
        // passes a default OrderModel.
        QTest::addColumn<QString>("input"); // "row N", "record N", "empty record"
        QTest::addColumn<QVariant>("userid");
        QTest::addColumn<int>("networkStats");
        QTest::addColumn<bool>("finishedBefore"); // the server already has the order finished
        QTest::addColumn<QString>("sentId");      // empty: nothing sent
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("toast");
        const QVariant user(QStringLiteral("1001"));
        QTest::newRow("first row, number id 57 sent as text")
            << "row 0" << user << 2 << false << "57" << true << "";
        QTest::newRow("record of the third row") << "record 2" << user << 2 << false << "59" << true << "";
        QTest::newRow("number userid")
            << "row 1" << QVariant(qint64(1002)) << 1 << false << "58" << true << "";
        // finishElsewhere makes the server refuse the finish, and the model shows the server's
        // message as a toast.
        QTest::newRow("refused by the server")
            << "row 0" << user << 2 << true << "57" << false << "该工单已终检";
        QTest::newRow("record without id")
            << "empty record" << user << 2 << false << "" << false << "返回数据有误";
        QTest::newRow("account without userid")
            << "row 0" << QVariant() << 2 << false << "" << false << "返回数据有误";
        // Row 20 is one past the 20 rows of the first page.
        QTest::newRow("row out of range") << "row 20" << user << 2 << false << "" << false << "返回数据有误";
        QTest::newRow("network unreachable")
            << "row 0" << user << 0 << false << "" << false << "没有可用网络，请在设置中开启网络";
    }
    void confirm()
    {
        QFETCH(QString, input);
        QFETCH(QVariant, userid);
        QFETCH(int, networkStats);
        QFETCH(bool, finishedBefore);
        QFETCH(QString, sentId);
        QFETCH(bool, value);
        QFETCH(QString, toast);
        QVERIFY(refresh());
        // For "empty record" this reads "record" and yields 0; that argument is then replaced
        // below.
        const int row = input.section(QLatin1Char(' '), 1).toInt();
        QVariant argument = row;
        if (input.startsWith(QLatin1String("record")))
            argument = QVariant::fromValue(m_model->orderModelarry().at(row));
        else if (input == QLatin1String("empty record"))
            argument = QVariant::fromValue(OrderModel());
        if (finishedBefore) {
            QVERIFY(m_stand.finishElsewhere(QStringLiteral("57")));
        }
        UserDatas::sharedMemory()->setUserid(userid);
        network()->setNetworkStats(networkStats);

        QVariantList values;
        Command *command = m_model->zhongCommand();
        command->subscribeNext(this, [&values](const QVariant &v) { values.append(v); });
        QVERIFY(command->execute(argument));
        // The loading overlay is checked right after execute, only for sends the server will
        // accept.
        if (!sentId.isEmpty() && !finishedBefore)
            QCOMPARE(hudForm(), ProgressHUD::Form::Loading);
        QVERIFY(waitFor([command] { return !command->isExecuting(); }));

        const QList<HttpStandIn::Request> sent = m_server.requests(kFinishPath);
        QCOMPARE(sent.size(), sentId.isEmpty() ? 0 : 1);
        if (!sentId.isEmpty()) {
            QCOMPARE(sent.first().field(QStringLiteral("workorder_id")), sentId);
            // The userid goes out as text, so qint64 1002 is sent as "1002".
            QCOMPARE(sent.first().field(QStringLiteral("userid")), userid.toString());
        }
        // Success emits one null QVariant; every failure ends the execution without emitting.
        QCOMPARE(values, value ? QVariantList{QVariant()} : QVariantList{});
        if (toast.isEmpty())
            QVERIFY(waitFor([] { return hudForm() == ProgressHUD::Form::None; }));
        else
            QCOMPARE(hudText(), toast);
        // The list itself is left to whoever answers the value.
        QCOMPARE(m_model->orderModelarry().size(), 20);
        QCOMPARE(askedPages(), QStringList{"1"});
    }

    void replyAfterTheModelWent()
    {
        // The list's reply is kept back until the model has gone.
        m_server.script(kListPath, [this](const HttpStandIn::Request &request) {
            return m_server.replies().reply(request).held();
        });
        // Counts list replies the client has finished with, so the test knows when the held reply
        // has been taken.
        const ClientReplies lists(kListPath);
        QVERIFY(m_model->refreshCommand()->execute());
        // A QPointer proves the command is destroyed together with the model.
        QPointer<Command> command = m_model->refreshCommand();
        QVERIFY(waitFor([this] { return m_server.heldCount() == 1; }));
        m_model.reset();
        QVERIFY(command.isNull());
        m_server.releaseHeld();
        // The reply arrives and finds nothing to fill.
        QVERIFY(waitFor([&] { return lists.ended() == 1; }));
        // Gives any queued delivery a chance to run before checking that no value was recorded.
        QCoreApplication::processEvents();
        QVERIFY(m_refreshValues.isEmpty());
    }
};

PADSIGN_TEST_MAIN(tst_OrderListViewModel)
#include "tst_OrderListViewModel.moc"
