/*
 * Tests NetworkModel, the shared request layer, against an HttpStandIn server on 127.0.0.42.
 * send() issues a request whose success and failure callbacks fill an Outcome. post() sends a form
 * POST, waits for a callback, then runs the event loop once more so a second callback would be
 * counted. init() clears the server's scripts and request log and marks the network reachable
 * (stats 2), except for the two cases that watch the monitor start. cleanup() releases held
 * replies, restores the default timeout and reachability, and dismisses the overlay. Cases check
 * what the server received, the callbacks and the overlay's form and text.
 */
#include "devserver/HttpStandIn.h"
#include "network/ApiUrls.h"
#include "network/NetworkModel.h"
#include "platform/network/Reachability.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

using namespace TestSupport;
using Form = ProgressHUD::Form;
using Reply = HttpStandIn::Reply;

Q_DECLARE_METATYPE(ProgressHUD::Form)

namespace {

// What one request ended in.
struct Outcome
{
    // finished and failed count the success and failure callbacks. Their sum above 1 would mean
    // one request ended twice.
    int finished = 0;
    int failed = 0;
    // Stays undefined unless a success callback stores a result, so an empty body can be told
    // apart from a JSON null.
    QJsonValue result = QJsonValue(QJsonValue::Undefined);
    // Optional parsed reply object, tested with has_value(). Failures whose reply parsed as an
    // object carry it too.
    NetworkModel::Dictionary dictionary;
    // The failure code as the rows show it: 3 for HTTP, transport and parse failures, -99 when the
    // reply names no usable code, otherwise the server's own code.
    qint64 code = 0;
    QString msg;

    [[nodiscard]] int calls() const { return finished + failed; }
};

NetworkModel *model()
{
    // One process-wide model, so settings such as the timeout and network stats carry from case to
    // case unless init or cleanup resets them.
    return NetworkModel::sharedNetworkModel();
}

QJsonObject object(const char *json)
{
    // Gives an empty object when the text is not a JSON object.
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class tst_NetworkModel : public QObject
{
    Q_OBJECT

    HttpStandIn server;
    // Created in theLaunchSequenceStartsMonitoring and kept until cleanupTestCase, so the launched
    // app outlives that case.
    std::unique_ptr<AppHarness> app;

    QString url(const QString &path) const { return server.baseUrl() + path; }

    // Sends a request and fills the outcome when a callback runs.
    void send(Outcome &outcome, qint64 type, const QVariantMap &param, const QString &target,
              bool controlHud = false, bool isShow = true)
    {
        // Both callbacks write into outcome by reference, so each case keeps its Outcome alive
        // until the request has ended or been refused.
        model()->ZeqhttpRequest(
            type, param, target, controlHud, isShow,
            [&outcome](const QJsonValue &result, const NetworkModel::Dictionary &dictionary) {
                ++outcome.finished;
                outcome.result = result;
                outcome.dictionary = dictionary;
            },
            [&outcome](qint64 code, const QString &msg, const NetworkModel::Dictionary &dictionary) {
                ++outcome.failed;
                outcome.code = code;
                outcome.msg = msg;
                outcome.dictionary = dictionary;
            });
    }

    Outcome post(const QString &path, const QVariantMap &param = {}, bool controlHud = false,
                 bool isShow = true)
    {
        Outcome outcome;
        send(outcome, 1, param, url(path), controlHud, isShow);
        // The result is not checked here: a request that never calls back leaves zero calls, which
        // the calling case asserts.
        [[maybe_unused]] const bool called = waitFor([&] { return outcome.calls() > 0; }, 20000);
        QCoreApplication::processEvents(); // a second callback would show up here
        return outcome;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Listening on this loopback address; url() builds every request address from the server's
        // base URL.
        QVERIFY2(server.listen(QHostAddress(QStringLiteral("127.0.0.42"))), qPrintable(server.errorString()));
        useWiredNetwork();
    }

    void cleanupTestCase() { app.reset(); }

    void init()
    {
        server.clearScripts();
        server.clearRequests();
        // Every case but the two that watch the monitor start begins on a reachable network, whichever
        // cases ran before it (or none).
        const QByteArray name = QTest::currentTestFunction();
        if (name != "requestsWaitForTheFirstReachabilityReport" && name != "theLaunchSequenceStartsMonitoring")
            model()->setNetworkStats(2);
    }

    void cleanup()
    {
        // Lets any reply still held go, so no request is left waiting into the next case.
        server.releaseHeld();
        // Puts back the default timeout after slowReplyTimesOut shortened it.
        model()->setTimeoutInterval(NetworkModel::kTimeoutMs);
        model()->setNetworkStats(2);
        KQHUDDismiss();
        QCoreApplication::processEvents();
    }

    // Runs first: until the monitor's first report nothing is sent.
    void requestsWaitForTheFirstReachabilityReport()
    {
        // Before the first report the stats are 0, which the gate treats like "not reachable".
        QCOMPARE(model()->networkStats(), 0);
        model()->startMonitoring();
        Outcome early;
        // Sent before any report: it is refused at once with the no-network notice.
        send(early, 1, {}, url(ApiLoginPad));
        QCOMPARE(hudForm(), Form::Info);
        QCOMPARE(hudText(), QStringLiteral("没有可用网络，请在设置中开启网络"));

        QVERIFY(waitFor([] { return model()->networkStats() == 2; }, 10000));
        // A request sent now goes out and is answered; the early one, had it been kept for the report,
        // would have gone out before it.
        const Outcome later = post(ApiLoginPad);
        QCOMPARE(later.calls(), 1);
        QCOMPARE(early.calls(), 0);
        // Only the later request reached the server, so the early one was not kept and sent
        // afterwards.
        QCOMPARE(server.requestCount(), 1);
    }

    void theLaunchSequenceStartsMonitoring()
    {
        // Stops the monitor and clears the stats, so only the harness starting up can start
        // monitoring and report a network.
        Reachability::sharedManager().stopMonitoring();
        model()->setNetworkStats(0);
        app = std::make_unique<AppHarness>(Device::pad());
        // Checked right after construction: building the app starts the monitor.
        QVERIFY(Reachability::sharedManager().isMonitoring());
        QVERIFY(waitFor([] { return model()->networkStats() == 2; }, 10000));
    }

    // Only 0 refuses; -1 (not yet known) and 1 are let through like 2. isShow decides whether the
    // refusal notice or the loading overlay appears.
    void networkStatsGate_data()
    {
        QTest::addColumn<int>("stats");
        QTest::addColumn<bool>("isShow");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<Form>("form");
        QTest::newRow("not reachable, messages") << 0 << true << false << Form::Info;
        QTest::newRow("not reachable, silent") << 0 << false << false << Form::None;
        QTest::newRow("not yet known") << -1 << true << true << Form::Loading;
        QTest::newRow("mobile data") << 1 << true << true << Form::Loading;
        QTest::newRow("wifi") << 2 << false << true << Form::None;
    }
    void networkStatsGate()
    {
        QFETCH(int, stats);
        QFETCH(bool, isShow);
        QFETCH(bool, sent);
        QFETCH(Form, form);
        // Delayed by 300 ms, so the loading overlay is still up when it is checked right after
        // sending.
        server.script(ApiLoginPad, Reply::envelope(0, "ok").delayed(300));
        model()->setNetworkStats(stats);
        Outcome outcome;
        send(outcome, 1, {{"username", "8001"}}, url(ApiLoginPad), false, isShow);
        QCOMPARE(hudForm(), form);
        if (form == Form::Info)
            QCOMPARE(hudText(), QStringLiteral("没有可用网络，请在设置中开启网络"));
        if (form == Form::Loading)
            QCOMPARE(hudText(), QStringLiteral("正在加载"));
        if (sent) {
            QVERIFY(waitFor([&] { return outcome.calls() == 1; }));
        } else {
            // A request let through after it goes out and is answered; the refused one never went.
            model()->setNetworkStats(2);
            QCOMPARE(post("/after.json", {}, false, false).calls(), 1);
        }
        // Counts only requests to the login path, so the probe POST to /after.json is left out.
        QCOMPARE(server.requests(ApiLoginPad).size(), sent ? 1 : 0);
        QCOMPARE(outcome.calls(), sent ? 1 : 0);
        QCOMPARE(outcome.finished, sent ? 1 : 0);
    }

    // HTTP status, parsing and content type are checked first. A non-2xx status, invalid JSON, a
    // top-level scalar or a type outside the accepted list gives code 3, the network-error message
    // and no dictionary. An empty or blank 2xx body succeeds with an undefined result. An array
    // succeeds with no dictionary. For an object, a non-null errorCode decides (message from
    // errorMsg); otherwise code decides (message from msg). Numeric text counts as a number.
    void resultCheck_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("resultKind"); // object, array, none
        QTest::addColumn<bool>("hasDictionary");
        const QByteArray json = "application/json;charset=UTF-8";
        // A present "errorCode" decides alone.
        QTest::newRow("errorCode 0 beats code 5")
            << 200 << json << QByteArray(R"({"errorCode":0,"code":5,"msg":"x"})") << true << qint64(0)
            << QString() << "object" << true;
        // When errorCode is present, its message comes from errorMsg, and code and msg are
        // ignored.
        QTest::newRow("errorCode 7") << 200 << json
                                     << QByteArray(R"({"errorCode":7,"errorMsg":"坏了","code":0,"msg":"好"})")
                                     << false << qint64(7) << "坏了"
                                     << "" << true;
        QTest::newRow("errorCode text 0") << 200 << json << QByteArray(R"({"errorCode":"0","code":5})")
                                          << true << qint64(0) << QString() << "object" << true;
        QTest::newRow("code text 0") << 200 << json << QByteArray(R"({"code":"0"})") << true << qint64(0)
                                     << QString() << "object" << true;
        QTest::newRow("code text 12") << 200 << json << QByteArray(R"({"code":"12","msg":"工单不存在"})")
                                      << false << qint64(12) << "工单不存在"
                                      << "" << true;
        QTest::newRow("code 0 with data")
            << 200 << json << QByteArray(R"({"code":0,"msg":"","data":{"records":[]}})") << true << qint64(0)
            << QString() << "object" << true;
        // With neither key the request fails with -99, and no dictionary is passed.
        QTest::newRow("neither key") << 200 << json << QByteArray(R"({"msg":"x","data":1})") << false
                                     << qint64(-99) << "返回数据有误"
                                     << "" << false;
        QTest::newRow("array") << 200 << json << QByteArray("[1,2,3]") << true << qint64(0) << QString()
                               << "array" << false;
        // An empty body succeeds although it holds no JSON; the result is undefined, not null.
        QTest::newRow("empty body") << 200 << json << QByteArray() << true << qint64(0) << QString() << "none"
                                    << false;
        QTest::newRow("empty body, no type")
            << 200 << QByteArray() << QByteArray() << true << qint64(0) << QString() << "none" << false;
        // Whitespace alone counts as an empty body.
        QTest::newRow("one space") << 200 << json << QByteArray(" ") << true << qint64(0) << QString()
                                   << "none" << false;
        QTest::newRow("status 204") << 204 << QByteArray() << QByteArray() << true << qint64(0) << QString()
                                    << "none" << false;
        // Status is checked before the body: a 500 fails even with code 0 inside.
        QTest::newRow("status 500") << 500 << json << QByteArray(R"({"code":0})") << false << qint64(3)
                                    << "网络连接异常"
                                    << "" << false;
        QTest::newRow("status 404") << 404 << QByteArray("text/html") << QByteArray("<h1>404</h1>") << false
                                    << qint64(3) << "网络连接异常"
                                    << "" << false;
        QTest::newRow("malformed json")
            << 200 << json << QByteArray(R"({"code":0,)") << false << qint64(3) << "网络连接异常"
            << "" << false;
        QTest::newRow("top-level number")
            << 200 << json << QByteArray("5") << false << qint64(3) << "网络连接异常"
            << "" << false;
        // text/xml is not accepted, so even a well-formed body fails.
        QTest::newRow("type outside the list") << 200 << QByteArray("text/xml") << QByteArray(R"({"code":0})")
                                               << false << qint64(3) << "网络连接异常"
                                               << "" << false;
        // A missing content type passes only when the body is empty.
        QTest::newRow("no type with a body")
            << 200 << QByteArray() << QByteArray(R"({"code":0})") << false << qint64(3) << "网络连接异常"
            << "" << false;
        QTest::newRow("text/json") << 200 << QByteArray("text/json") << QByteArray(R"({"code":0})") << true
                                   << qint64(0) << QString() << "object" << true;
        // Parameters after the type are ignored when it is matched.
        QTest::newRow("text/html with charset")
            << 200 << QByteArray("text/html; charset=utf-8") << QByteArray(R"({"code":0})") << true
            << qint64(0) << QString() << "object" << true;
        QTest::newRow("image/png") << 200 << QByteArray("image/png") << QByteArray(R"([])") << true
                                   << qint64(0) << QString() << "array" << false;
        // Nulls: a null code counts as no code; a null message as no message.
        QTest::newRow("null errorCode, code decides")
            << 200 << json << QByteArray(R"({"errorCode":null,"code":4,"msg":"m"})") << false << qint64(4)
            << "m"
            << "" << true;
        // A null code with no errorCode counts as no code: -99 and no dictionary.
        QTest::newRow("null code") << 200 << json << QByteArray(R"({"code":null,"msg":"m"})") << false
                                   << qint64(-99) << "返回数据有误"
                                   << "" << false;
        // A null message reaches the callback as a null QString, which the isNull comparison below
        // checks.
        QTest::newRow("null msg") << 200 << json << QByteArray(R"({"code":6,"msg":null})") << false
                                  << qint64(6) << QString() << "" << true;
        // errorCode without errorMsg gives a null message; msg is not used in its place.
        QTest::newRow("missing errorMsg") << 200 << json << QByteArray(R"({"errorCode":2,"msg":"not this"})")
                                          << false << qint64(2) << QString() << "" << true;
        QTest::newRow("code text not a number")
            << 200 << json << QByteArray(R"({"code":"ok"})") << false << qint64(-99) << "返回数据有误"
            << "" << false;
        // A code beyond the 64-bit range is a failure with the nearest code there is.
        QTest::newRow("code beyond 64 bits") << 200 << json << QByteArray(R"({"code":1e300,"msg":"m"})")
                                             << false << std::numeric_limits<qint64>::max() << "m"
                                             << "" << true;
        // A numeric message is passed on as its decimal text.
        QTest::newRow("number message")
            << 200 << json << QByteArray(R"({"code":1,"msg":404})") << false << qint64(1) << "404"
            << "" << true;
    }
    void resultCheck()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(qint64, code);
        QFETCH(QString, msg);
        QFETCH(QString, resultKind);
        QFETCH(bool, hasDictionary);
        Reply reply = Reply::raw(body, contentType, status);
        if (contentType.isEmpty())
            reply.headers.append(HttpStandIn::Header("Content-Type", "")); // keep the default out
        server.script("/check.json", reply);

        const Outcome outcome = post("/check.json");
        QCOMPARE(outcome.calls(), 1);
        QCOMPARE(outcome.finished, success ? 1 : 0);
        QCOMPARE(outcome.dictionary.has_value(), hasDictionary);
        if (success) {
            QCOMPARE(outcome.result.isObject(), resultKind == QLatin1String("object"));
            QCOMPARE(outcome.result.isArray(), resultKind == QLatin1String("array"));
            QCOMPARE(outcome.result.isUndefined(), resultKind == QLatin1String("none"));
            // On an object success, the result and the dictionary are the same object.
            if (hasDictionary)
                QCOMPARE(outcome.result.toObject(), *outcome.dictionary);
            QCOMPARE(hudForm(), Form::None);
        } else {
            QCOMPARE(outcome.code, code);
            QCOMPARE(outcome.msg, msg);
            // QString compares null and empty as equal, so null-ness is compared separately.
            QCOMPARE(outcome.msg.isNull(), msg.isNull());
            QCOMPARE(hudForm(), Form::Error);
            // The error overlay shows the same message the callback got.
            QCOMPARE(hudText(), msg);
        }
        if (hasDictionary)
            QCOMPARE(QJsonDocument(*outcome.dictionary).toJson(QJsonDocument::Compact),
                     QJsonDocument::fromJson(body).toJson(QJsonDocument::Compact));
    }

    // Nulls nested in the reply, including one inside an array, reach the callback unchanged.
    void nullsStayInTheReply()
    {
        server.script(
            "/nulls.json",
            Reply::raw(R"({"code":0,"responseData":{"sessionid":null,"list":[null]}})", "application/json"));
        const Outcome outcome = post("/nulls.json");
        QCOMPARE(outcome.finished, 1);
        const QJsonObject data = outcome.dictionary->value("responseData").toObject();
        QVERIFY(data.contains("sessionid"));
        QVERIFY(data.value("sessionid").isNull());
        QCOMPARE(data.value("list").toArray().size(), 1);
    }

    void everyRequestCarriesTheFixedHeaders()
    {
        post(ApiLoginInspection, {{"username", "8001"}});
        Outcome get;
        // This GET has no wait of its own; the server's request count below shows when it arrived.
        send(get, 0, {}, url("/4s"));
        QVERIFY(waitFor([this] { return server.requestCount() == 2; }));
        bool uploaded = false;
        model()->ZeqhttpUpload(
            1, {}, {"%PDF-1.4"}, url("/upload.json"), false, false,
            [&](const QJsonValue &, const NetworkModel::Dictionary &) { uploaded = true; },
            [&](qint64, const QString &, const NetworkModel::Dictionary &) { uploaded = true; });
        QVERIFY(waitFor([&] { return uploaded; }));

        const QList<HttpStandIn::Request> requests = server.requests();
        QCOMPARE(requests.size(), 3);
        for (const HttpStandIn::Request &request : requests) {
            // The expected header values come from the build's version macros; every request must
            // carry the same four headers.
            QCOMPARE(request.header("app-version"), QByteArray(PADSIGN_SHORT_VERSION));
            QCOMPARE(request.header("versioncode"), QByteArray(PADSIGN_BUILD_NUMBER));
            QCOMPARE(request.header("enc"), QByteArray("true"));
            QCOMPARE(request.header("device"), QByteArray("ios"));
        }
    }

    // Fields are sorted by key, as QVariantMap keeps them, and joined with &. Numbers become their
    // text. Values are percent-escaped as UTF-8: space, +, = and & are escaped, while / is kept.
    // No parameters give an empty body.
    void formPost_data()
    {
        QTest::addColumn<QVariantMap>("param");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no parameters") << QVariantMap() << QByteArray();
        QTest::newRow("one field") << QVariantMap{{"workorder_id", "57"}} << QByteArray("workorder_id=57");
        QTest::newRow("numbers and text")
            << QVariantMap{{"pageNo", 2}, {"pageSize", 20}, {"ltandeqstatus", "6"}}
            << QByteArray("ltandeqstatus=6&pageNo=2&pageSize=20");
        QTest::newRow("escaped") << QVariantMap{{"signedimage", "iVBO+w/8=="}, {"name", "张 三&x"}}
                                 << QByteArray("name=%E5%BC%A0%20%E4%B8%89%26x&signedimage=iVBO%2Bw/8%3D%3D");
    }
    void formPost()
    {
        QFETCH(QVariantMap, param);
        QFETCH(QByteArray, body);
        QCOMPARE(post(ApiInspectionList, param).calls(), 1);
        const HttpStandIn::Request request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/4s/workorder/zjlist.json"));
        QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.body, body);
        for (auto it = param.constBegin(); it != param.constEnd(); ++it)
            QCOMPARE(request.field(it.key()), it.value().toString());
    }

    void sessionIdStaysInThePath()
    {
        // Appending the session id to ApiSetMySignPic gives a path ending ";jsessionid=1F23C3FF".
        // It must stay in the path and not be sent as a form field.
        post(QString::fromLatin1(ApiSetMySignPic) + "1F23C3FF", {{"signedimage", "x"}});
        QCOMPARE(server.requests().first().path,
                 QStringLiteral("/4s/settingmysignpic.json;jsessionid=1F23C3FF"));
        QVERIFY(!server.requests().first().hasField("jsessionid"));
    }

    void getEscapesTheAddressAndItsParameters()
    {
        // Scripted for every path, so the escaped address still gets an envelope reply.
        server.script("*", Reply::envelope(0, "ok"));
        Outcome outcome;
        send(outcome, 0, {{"b", "x y&z"}, {"a", 1}}, url("/4s/a b|中.json"));
        QVERIFY(waitFor([&] { return outcome.calls() == 1; }));
        QCOMPARE(outcome.finished, 1);
        const HttpStandIn::Request request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The path's space, | and Chinese character are escaped as UTF-8. The parameters follow in
        // key order, escaped the same way, with & in a value written %26.
        QCOMPARE(request.target, QByteArray("/4s/a%20b%7C%E4%B8%AD.json?a=1&b=x%20y%26z"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json; charset=utf-8"));

        // The GET's content type stays with that GET.
        post("/after.json");
        QCOMPARE(server.requests().last().header("content-type"),
                 QByteArray("application/x-www-form-urlencoded"));
    }

    // A failed GET shows the network-error overlay but calls neither callback.
    void getTransportFailureShowsTheMessageOnly()
    {
        server.script("/down", Reply::raw("", "text/plain", 503));
        Outcome outcome;
        send(outcome, 0, {}, url("/down"));
        QVERIFY(waitFor([] { return hudForm() == Form::Error; }));
        QCOMPARE(hudText(), QStringLiteral("网络连接异常"));
        // Gives a late callback 100 ms to show up before asserting that none came.
        QTest::qWait(100);
        QCOMPARE(outcome.calls(), 0);
    }

    // Unlike the address a GET actually sends, this helper joins parameters in key order without
    // escaping. With no parameters the address gets no "?".
    void JsonTogetParamter_data()
    {
        QTest::addColumn<QVariantMap>("param");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QVariantMap() << "http://h/p";
        QTest::newRow("one") << QVariantMap{{"a", "1"}} << "http://h/p?a=1";
        QTest::newRow("three in key order, unescaped")
            << QVariantMap{{"c", "x y"}, {"a", 2}, {"b", "中"}} << "http://h/p?a=2&b=中&c=x y";
    }
    void JsonTogetParamter()
    {
        QFETCH(QVariantMap, param);
        QFETCH(QString, expected);
        QCOMPARE(NetworkModel::JsonTogetParamter(param, "http://h/p"), expected);
    }

    // A backslash is dropped and the next character kept, unless that character is a space.
    // Spaces, CR and LF are removed everywhere, inside string values too, so "b c" becomes "bc". A
    // trailing backslash is simply dropped.
    void DataTOjsonString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("escaped quotes") << R"({\"a\": \"b c\"})"
                                        << R"({"a":"bc"})";
        QTest::newRow("doubled backslash keeps one") << R"(a\\b)"
                                                     << R"(a\b)";
        QTest::newRow("backslash then space keeps nothing") << "a\\ b"
                                                            << "ab";
        QTest::newRow("line breaks") << "{\r\n \"a\"\n}"
                                     << R"({"a"})";
        QTest::newRow("trailing backslash") << R"(ab\)"
                                            << "ab";
    }
    void DataTOjsonString()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(NetworkModel::DataTOjsonString(text), expected);
    }

    // No text, empty text and invalid JSON all give an undefined value. A parsed object keeps its
    // nulls.
    void dictionaryWithJsonString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("no text") << QString() << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("empty text") << QString("") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("bad json") << QString("{a:1}") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("object with null") << QString(R"({"a":null})") << QJsonValue(object(R"({"a":null})"));
        QTest::newRow("array") << QString("[1]") << QJsonValue(QJsonArray{1});
    }
    void dictionaryWithJsonString()
    {
        QFETCH(QString, text);
        QFETCH(QJsonValue, expected);
        QCOMPARE(NetworkModel::dictionaryWithJsonString(text), expected);
    }

    // The loading overlay shows whenever isShow is set. Success dismisses it. A failure shows its
    // message unless controlHud is set; then the loading overlay stays for the caller to dismiss.
    // Silent requests never show anything.
    void overlayForEachCombination_data()
    {
        QTest::addColumn<QString>("reply"); // ok, refused (code 5), transport (status 500)
        QTest::addColumn<bool>("isShow");
        QTest::addColumn<bool>("controlHud");
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("text");
        QTest::newRow("success, messages") << "ok" << true << false << Form::None << "";
        QTest::newRow("success, messages, caller controls") << "ok" << true << true << Form::None << "";
        QTest::newRow("refused, messages") << "refused" << true << false << Form::Error << "错误五";
        QTest::newRow("refused, caller controls") << "refused" << true << true << Form::Loading << "正在加载";
        QTest::newRow("refused, silent") << "refused" << false << false << Form::None << "";
        QTest::newRow("refused, silent, caller controls") << "refused" << false << true << Form::None << "";
        QTest::newRow("transport, messages") << "transport" << true << false << Form::Error << "网络连接异常";
        QTest::newRow("transport, caller controls")
            << "transport" << true << true << Form::Loading << "正在加载";
        QTest::newRow("transport, silent") << "transport" << false << false << Form::None << "";
    }
    void overlayForEachCombination()
    {
        QFETCH(QString, reply);
        QFETCH(bool, isShow);
        QFETCH(bool, controlHud);
        QFETCH(Form, form);
        QFETCH(QString, text);
        if (reply == QLatin1String("ok"))
            server.script("/hud.json", Reply::envelope(0, "好").delayed(200));
        else if (reply == QLatin1String("refused"))
            server.script("/hud.json", Reply::envelope(5, "错误五").delayed(200));
        else
            server.script("/hud.json", Reply::raw("{}", "application/json", 500).delayed(200));

        Outcome outcome;
        send(outcome, 1, {}, url("/hud.json"), controlHud, isShow);
        // Checked before the reply, delayed by 200 ms, can arrive.
        QCOMPARE(hudForm(), isShow ? Form::Loading : Form::None);
        QVERIFY(waitFor([&] { return outcome.calls() == 1; }));
        QCOMPARE(outcome.finished, reply == QLatin1String("ok") ? 1 : 0);
        QCOMPARE(hudForm(), form);
        if (form != Form::None)
            QCOMPARE(hudText(), text);
    }

    void slowReplyTimesOut()
    {
        // 400 ms instead of the 12 s default; cleanup restores the default.
        model()->setTimeoutInterval(400);
        // The reply is kept back until the test ends: only the time-out can end the request.
        server.script("/slow.json", Reply::envelope(0, "late").held());
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = post("/slow.json");
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, qint64(3));
        QCOMPARE(outcome.msg, QStringLiteral("网络连接异常"));
        QVERIFY(!outcome.dictionary);
        // Ended by the time-out, never before it, and not by the reply: that one would have succeeded.
        QVERIFY2(clock.elapsed() >= 350, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(hudText(), QStringLiteral("网络连接异常"));
    }

    // Runs after slowReplyTimesOut in slot order. So this also shows cleanup restored both the
    // model's setting and the session's transfer timeout to 12000 ms.
    void theTimeOutIsTwelveSeconds()
    {
        QCOMPARE(model()->timeoutInterval(), 12000);
        QCOMPARE(model()->httpsession()->transferTimeout(), 12000);
    }

    void unusableAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("connection refused") << "http://127.0.0.43:1/4s/login_in4mob.json";
        QTest::newRow("space in the host") << "http://127.0.0.42 :80/4s/login_in4mob.json";
        QTest::newRow("space in the path") << QString(server.baseUrl() + "/4s/login in4mob.json");
        QTest::newRow("non-ascii host") << "http://服务器.本地/4s/login_in4mob.json";
        QTest::newRow("no host") << "http:///4s/login_in4mob.json";
        QTest::newRow("dropped connection") << QString(server.baseUrl() + "/drop.json");
    }
    void unusableAddresses()
    {
        QFETCH(QString, address);
        server.script("/drop.json", Reply::dropped());
        Outcome outcome;
        send(outcome, 1, {{"username", "8001"}}, address);
        QCOMPARE(outcome.calls(), 0); // never inside the call
        QVERIFY(waitFor([&] { return outcome.calls() > 0; }, 20000));
        // One more event pass, so a second callback would be counted.
        QCoreApplication::processEvents();
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, qint64(3));
        QCOMPARE(outcome.msg, QStringLiteral("网络连接异常"));
        QCOMPARE(hudForm(), Form::Error);
        QCOMPARE(server.requests("/4s/login_in4mob.json").size(), 0);
    }

    // Only type 1 attaches the files, each as a "pdffile" part named pdffile.pdf. isShow decides
    // only the first overlay: progress reports show the ring even on a silent upload.
    void uploadSendsFieldsAndPdfParts_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<bool>("isShow");
        QTest::addColumn<int>("fileParts");
        QTest::newRow("type 1 sends the files") << qint64(1) << true << 2;
        QTest::newRow("other types send none") << qint64(0) << true << 0;
        QTest::newRow("progress shows without messages") << qint64(1) << false << 2;
    }
    void uploadSendsFieldsAndPdfParts()
    {
        QFETCH(qint64, type);
        QFETCH(bool, isShow);
        QFETCH(int, fileParts);
        server.script("/upload.json", Reply::envelope(0, "ok"));
        // A 200000-byte first file; its part is compared byte for byte below.
        const QByteArray pdf(200000, 'p');
        Outcome outcome;
        model()->ZeqhttpUpload(
            type, {{"workorder_id", "57"}}, {pdf, "%PDF-second"}, url("/upload.json"), false, isShow,
            [&](const QJsonValue &, const NetworkModel::Dictionary &) { ++outcome.finished; },
            [&](qint64, const QString &, const NetworkModel::Dictionary &) { ++outcome.failed; });
        QCOMPARE(hudForm(), isShow ? Form::Progress : Form::None);
        if (isShow) {
            QCOMPARE(hudText(), QStringLiteral("正在上传"));
            // Progress starts at zero before any bytes go out.
            QCOMPARE(ProgressHUD::shared()->progress(), 0.0f);
        }
        QVERIFY(waitFor([&] { return outcome.calls() == 1; }));
        QCOMPARE(outcome.finished, 1);
        if (isShow) {
            QCOMPARE(hudForm(), Form::None); // dismissed on success
        } else {
            // The progress reports showed the ring; nothing dismissed it.
            QCOMPARE(hudForm(), Form::Progress);
            QCOMPARE(hudText(), QStringLiteral("正在上传"));
            // The last progress report marks the transfer complete.
            QCOMPARE(ProgressHUD::shared()->progress(), 1.0f);
        }

        const HttpStandIn::Request request = server.requests().first();
        QVERIFY(request.header("content-type").startsWith("multipart/form-data"));
        QCOMPARE(request.field("workorder_id"), QStringLiteral("57"));
        int files = 0;
        for (const HttpStandIn::Part &part : request.parts) {
            if (part.name != QLatin1String("pdffile"))
                continue;
            ++files;
            QCOMPARE(part.fileName, QStringLiteral("pdffile.pdf"));
            QCOMPARE(part.contentType, QByteArray("application/pdf"));
        }
        QCOMPARE(files, fileParts);
        if (fileParts)
            QCOMPARE(request.parts.at(1).data, pdf);
    }

    // Uploads go through the same reachability gate as requests: refused at once with the notice,
    // no callback and nothing sent.
    void uploadRefusedWhenNotReachable()
    {
        model()->setNetworkStats(0);
        Outcome outcome;
        model()->ZeqhttpUpload(
            1, {}, {"%PDF"}, url("/upload.json"), false, true,
            [&](const QJsonValue &, const NetworkModel::Dictionary &) { ++outcome.finished; },
            [&](qint64, const QString &, const NetworkModel::Dictionary &) { ++outcome.failed; });
        QCOMPARE(hudForm(), Form::Info);
        QCOMPARE(hudText(), QStringLiteral("没有可用网络，请在设置中开启网络"));
        QTest::qWait(200);
        QCOMPARE(outcome.calls(), 0);
        QCOMPARE(server.requestCount(), 0);
    }

    // Cancelling ends both held requests through their failure callbacks with code 3, the silent
    // one included, each exactly once.
    void cancelAllRequestEndsRunningRequests()
    {
        server.script("/slow.json", Reply::envelope(0, "late").held());
        Outcome first;
        Outcome second;
        send(first, 1, {}, url("/slow.json"));
        send(second, 1, {}, url("/slow.json"), false, false);
        // Waits until both requests are at the server, so the cancel hits requests in flight.
        QVERIFY(waitFor([this] { return server.requestCount() == 2; }));
        model()->cancelAllRequest();
        QVERIFY(waitFor([&] { return first.calls() == 1 && second.calls() == 1; }, 10000));
        QCOMPARE(first.code, qint64(3));
        QCOMPARE(second.code, qint64(3));
        // Leaves time for a second callback from either request to be counted.
        QTest::qWait(100);
        QCOMPARE(first.calls() + second.calls(), 2);
    }

    void repliesEndInTheOrderTheyArrive()
    {
        // The first request's reply leaves only once the second's has been handled.
        server.script("/late.json", Reply::envelope(0, "late").held());
        server.script("/early.json", Reply::envelope(0, "early"));
        QStringList order;
        const auto record = [&order](const QJsonValue &result, const NetworkModel::Dictionary &) {
            order.append(result.toObject().value("msg").toString());
        };
        const auto ignore = [](qint64, const QString &, const NetworkModel::Dictionary &) {};
        model()->ZeqhttpRequest(1, {}, url("/late.json"), false, false, record, ignore);
        model()->ZeqhttpRequest(1, {}, url("/early.json"), false, false, record, ignore);
        // Waits until the early reply has been handled while the late one is still held, so the
        // release below can only put late after early.
        QVERIFY(waitFor([&] { return !order.isEmpty() && server.heldCount() == 1; }));
        server.releaseHeld();
        QVERIFY(waitFor([&] { return order.size() == 2; }));
        QCOMPARE(order, (QStringList{"early", "late"}));
    }

    // Every call returns the same model and the same session object.
    void sharedInstance()
    {
        QCOMPARE(NetworkModel::sharedNetworkModel(), model());
        QCOMPARE(model()->httpsession(), model()->httpsession());
        failIfOutlivesTheApplication(model());
    }
};

PADSIGN_TEST_MAIN(tst_NetworkModel)
#include "tst_NetworkModel.moc"
