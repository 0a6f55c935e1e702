/*
 * Exercises HttpStandIn, the local HTTP server the other tests use, from a QNetworkAccessManager
 * and from a raw QTcpSocket. Requests go through get or post, which hand the reply to await; await
 * waits up to 10 seconds and gathers status, error, content type, body and elapsed time into an
 * Answer. The tests check what the server records for each request (method, path, headers, form
 * and multipart fields), scripted, delayed and dropped replies, and the built-in replies reached
 * through replies(). They also check how the server handles chunked, pipelined, split and
 * abandoned connections. initTestCase starts the server once, and init clears scripts and the
 * request log, so a route scripted in one test cannot change another test's replies.
 */
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

using namespace TestSupport;

namespace {

// Status stays 0 when no HTTP status arrives; a dropped connection shows 0 with a network error
// set.
struct Answer
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    QByteArray body;
    qint64 elapsedMs = 0;
};

// Uppercase hex MD5 of the text; the login rows send passwords this way, and the "password in
// clear" row shows the plain password is refused.
QString digest(const QByteArray &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace

class tst_HttpStandIn : public QObject
{
    Q_OBJECT

    Answer await(QNetworkReply *reply)
    {
        QElapsedTimer clock;
        clock.start();
        // The outcome is ignored on purpose: after a timeout the Answer is still built from the
        // unfinished reply, and the caller's checks on status or body then fail.
        [[maybe_unused]] const bool finished = waitFor([reply] { return reply->isFinished(); }, 10000);
        Answer answer;
        // Measured over the wait, so delayedAndDroppedReplies can check the scripted delay was
        // kept.
        answer.elapsedMs = clock.elapsed();
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.error = reply->error();
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        answer.body = reply->readAll();
        // The reply is released only after its data has been read out; the Answer keeps copies.
        reply->deleteLater();
        return answer;
    }

    Answer post(const QString &path, const QByteArray &form)
    {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        // The urlencoded content type lets the server decode the body into form fields.
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return await(network.post(request, form));
    }

    Answer get(const QString &path)
    {
        return await(network.get(QNetworkRequest(QUrl(server.baseUrl() + path))));
    }

    // A body that is not a JSON object gives an empty object, so lookups return defaults;
    // toInt(-1) then tells a missing code apart from a real 0.
    static QJsonObject object(const Answer &answer) { return QJsonDocument::fromJson(answer.body).object(); }

    HttpStandIn server;
    QNetworkAccessManager network;

private Q_SLOTS:
    void initTestCase()
    {
        // No port is given; the checks below show the server picks a non-zero one and reports
        // host:port without a scheme.
        QVERIFY2(server.listen(QHostAddress(QStringLiteral("127.0.0.41"))), qPrintable(server.errorString()));
        QVERIFY(server.port() != 0);
        QCOMPARE(server.serverAddress(), QStringLiteral("127.0.0.41:%1").arg(server.port()));
    }

    void init()
    {
        server.clearScripts();
        server.clearRequests();
    }

    void recordsFormFieldsHeadersAndSessionPath()
    {
        // The path carries a ";jsessionid=" part with an unknown session; the server keeps it in
        // the recorded path.
        QNetworkRequest request(QUrl(server.baseUrl() + "/4s/settingmysignpic.json;jsessionid=ABC123"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setRawHeader("device", "ios");
        const Answer answer =
            await(network.post(request, "signedimage=a%2Bb%3D&name=%E4%B8%AD+%E6%96%87&empty="));
        QCOMPARE(answer.status, 200);
        QCOMPARE(server.requestCount(), 1);
        const HttpStandIn::Request seen = server.requests().first();
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.path, QStringLiteral("/4s/settingmysignpic.json;jsessionid=ABC123"));
        // Header lookup ignores case: the request sent "device", the lookup asks for "DEVICE".
        QCOMPARE(seen.header("DEVICE"), QByteArray("ios"));
        QCOMPARE(seen.field("signedimage"), QStringLiteral("a+b="));
        QCOMPARE(seen.field("name"), QStringLiteral("中 文"));
        QVERIFY(seen.hasField("empty"));
        QVERIFY(!seen.hasField("missing"));
        // requests() finds this request both by the bare path and by the path followed by an empty
        // ";jsessionid=".
        QCOMPARE(server.requests("/4s/settingmysignpic.json").size(), 1);
        QCOMPARE(server.requests("/4s/settingmysignpic.json;jsessionid=").size(), 1);
        // Unknown session: refused inside the envelope.
        QCOMPARE(object(answer).value("code").toInt(), 401);
    }

    void recordsMultipartParts()
    {
        // A text field plus a file part. The file body holds CR LF, a line that looks like a
        // boundary and a NUL byte; the explicit length 36 keeps the NUL, checking that parts are
        // split only at the real boundary and kept byte for byte.
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart field;
        field.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"workorder\"");
        field.setBody("12345");
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"pdffile\"; filename=\"pdffile.pdf\"");
        file.setHeader(QNetworkRequest::ContentTypeHeader, "application/pdf");
        file.setBody(QByteArray("%PDF-1.4\r\n--not-a-boundary\r\n\0binary", 36));
        multipart->append(field);
        multipart->append(file);
        QNetworkReply *reply = network.post(QNetworkRequest(QUrl(server.baseUrl() + "/upload")), multipart);
        // Parented to the reply, so the multipart is freed when await deletes the reply.
        multipart->setParent(reply);
        // Nothing serves /upload, so the status is 404, yet the request and its parts are still
        // recorded.
        QCOMPARE(await(reply).status, 404);

        const HttpStandIn::Request seen = server.requests().first();
        QCOMPARE(seen.parts.size(), 2);
        // field() also reads text parts of a multipart body.
        QCOMPARE(seen.field("workorder"), QStringLiteral("12345"));
        const HttpStandIn::Part &part = seen.parts.at(1);
        QCOMPARE(part.name, QStringLiteral("pdffile"));
        QCOMPARE(part.fileName, QStringLiteral("pdffile.pdf"));
        QCOMPARE(part.contentType, QByteArray("application/pdf"));
        QCOMPARE(part.data, QByteArray("%PDF-1.4\r\n--not-a-boundary\r\n\0binary", 36));
    }

    void scriptedReplies()
    {
        // A raw reply sets body, content type and status; headers can be appended before
        // scripting.
        HttpStandIn::Reply reply = HttpStandIn::Reply::raw("[1,2]", "text/plain", 201);
        reply.headers.append(HttpStandIn::Header("X-Extra", "yes"));
        server.script("/4s/login_in4mob.json", reply);
        QNetworkRequest request(QUrl(server.baseUrl() + "/4s/login_in4mob.json"));
        const Answer first = await(network.get(request));
        QCOMPARE(first.status, 201);
        QCOMPARE(first.body, QByteArray("[1,2]"));
        QCOMPARE(first.contentType, QByteArray("text/plain"));

        // A handler sees the request; the "*" script catches every other path.
        server.script(
            "*", [](const HttpStandIn::Request &seen) { return HttpStandIn::Reply::envelope(7, seen.path); });
        QCOMPARE(object(post("/any/where.json", "")).value("msg").toString(),
                 QStringLiteral("/any/where.json"));
        // An exact script wins over "*", so the login path still gets the 201 reply.
        QCOMPARE(get("/4s/login_in4mob.json").status, 201);

        server.unscript("/4s/login_in4mob.json");
        // Once unscripted, the login path falls to "*" (code 7) rather than to the built-in login
        // reply.
        QCOMPARE(object(post("/4s/login_in4mob.json", "")).value("code").toInt(), 7);
    }

    void delayedAndDroppedReplies()
    {
        // Delayed 600 ms; the check allows 50 ms of timer slack (>= 550).
        server.script("/slow", HttpStandIn::Reply::envelope(0, "late").delayed(600));
        const Answer slow = get("/slow");
        QCOMPARE(slow.status, 200);
        QVERIFY2(slow.elapsedMs >= 550, qPrintable(QString::number(slow.elapsedMs)));

        // A dropped reply closes the connection without answering: the client sees an error and
        // status 0.
        server.script("/gone", HttpStandIn::Reply::dropped());
        const Answer gone = get("/gone");
        QVERIFY(gone.error != QNetworkReply::NoError);
        QCOMPARE(gone.status, 0);
        // The server keeps serving after a dropped connection.
        QCOMPARE(get("/4s").status, 200);
    }

    void builtInReplies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        // Good and bad credentials differ only in the hashed password; the device suffix adds the
        // fields the bind endpoint needs.
        const QByteArray good = "username=8001&password=" + digest("123456").toLatin1();
        const QByteArray bad = "username=8001&password=" + digest("654321").toLatin1();
        const QByteArray device = "&padid=0123456789abcdef0123456789abcdef&padip=error&padport=23026";
        QTest::newRow("advisor login") << "/4s/login_in4mob.json" << good << 0 << "登录成功";
        QTest::newRow("wrong password") << "/4s/login_in4mob.json" << bad << 1 << "用户名或密码错误";
        QTest::newRow("password in clear")
            << "/4s/login_in4mob.json" << QByteArray("username=8001&password=123456") << 1
            << "用户名或密码错误";
        QTest::newRow("no credentials")
            << "/4s/login_in_zj.json" << QByteArray() << 1 << "用户名或密码不能为空";
        QTest::newRow("bind") << "/4s/workorder/bindpadinfo.json" << good + device << 0 << "设备绑定成功";
        // Without the device fields the bind is refused with code 2.
        QTest::newRow("bind without padid")
            << "/4s/workorder/bindpadinfo.json" << good << 2 << "设备标识有误";
        QTest::newRow("customer sign, unknown order")
            << "/4s/workorder/1/sign/withpad.json" << QByteArray("workorderfileid=5&signedimage=x") << 404
            << "工单不存在";
        QTest::newRow("customer sign, bad image")
            << "/4s/workorder/57/sign/withpad.json" << QByteArray("workorderfileid=5&signedimage=x") << 3001
            << "签名图片有误";
        // signconfig "{}" has no signconfigs array, so the sign request is refused with code 2.
        QTest::newRow("zjsign without marks")
            << "/4s/workorder/zjsign.json" << QByteArray("workorder_id=57&userid=1001&signconfig=%7B%7D") << 2
            << "签名位置有误";
        // One mark on file 571, page 0, with the JSON percent-encoded into the form value.
        QTest::newRow("zjsign")
            << "/4s/workorder/zjsign.json"
            << QByteArray("workorder_id=57&userid=1001&signconfig=") +
                   QUrl::toPercentEncoding(
                       R"({"signconfigs":[{"x":"0.5","y":"0.1","pagenum":"0","workorder_fileid":571}]})")
            << 0 << "签署成功";
    }
    void builtInReplies()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, form);
        QFETCH(int, code);
        QFETCH(QString, msg);
        const Answer answer = post(path, form);
        // Built-in replies always answer HTTP 200 with JSON; success or failure is carried only by
        // code and msg inside the envelope.
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.contentType.startsWith("application/json"));
        const QJsonObject reply = object(answer);
        QCOMPARE(reply.value("code").toInt(-1), code);
        QCOMPARE(reply.value("msg").toString(), msg);
    }

    void sessionLoginThenOwnSignatureThenCustomerSignature()
    {
        const QJsonObject login =
            object(post("/4s/login_in4mob.json", "username=8002&password=" + digest("123456").toLatin1()));
        // The session id from a successful login authenticates the later ";jsessionid=" request,
        // unlike the unknown session in recordsFormFieldsHeadersAndSessionPath.
        const QString session = login.value("responseData").toObject().value("sessionid").toString();
        QVERIFY(!session.isEmpty());
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QByteArray signature =
            "signedimage=" + QUrl::toPercentEncoding(QString::fromLatin1(png.toBase64()));
        QCOMPARE(object(post("/4s/settingmysignpic.json;jsessionid=" + session, signature))
                     .value("code")
                     .toInt(-1),
                 0);
        // The customer signature for order 60 needs no session and succeeds with the same image.
        QCOMPARE(object(post("/4s/workorder/60/sign/withpad.json", signature + "&workorderfileid=601"))
                     .value("msg")
                     .toString(),
                 QStringLiteral("签名成功"));
    }

    void inspectionFlow()
    {
        const QJsonObject login =
            object(post("/4s/login_in_zj.json", "username=8001&password=" + digest("123456").toLatin1()));
        const QJsonObject account = login.value("responseData").toObject();
        QCOMPARE(account.value("username").toString(), QStringLiteral("8001"));
        QVERIFY(!account.value("userid").toString().isEmpty());
        QVERIFY(!account.value("realName").toString().isEmpty());

        const int total = int(server.replies().workOrders().size());
        // More than 40 orders guarantees a third page of 20; that page must hold total - 40
        // records, for example 10 when there are 50 orders.
        QVERIFY(total > 40);
        const QJsonObject page1 =
            object(post("/4s/workorder/zjlist.json", "pageNo=1&pageSize=20&ltandeqstatus=6"));
        const QJsonArray records = page1.value("data").toObject().value("records").toArray();
        QCOMPARE(records.size(), 20);
        const QJsonObject first = records.first().toObject();
        for (const char *key : {"id", "car_number", "workordernum", "fmtcar_jcdatetime"})
            QVERIFY2(first.contains(key), key);
        QVERIFY(first.value("id").isDouble());
        const QJsonObject last =
            object(post("/4s/workorder/zjlist.json", "pageNo=3&pageSize=20&ltandeqstatus=6"));
        QCOMPARE(last.value("data").toObject().value("records").toArray().size(), total - 40);
        // A page far past the end gives an empty record list, not an error.
        const QJsonObject beyond = object(post("/4s/workorder/zjlist.json", "pageNo=9&pageSize=20"));
        QCOMPARE(beyond.value("data").toObject().value("records").toArray().size(), 0);

        const QString id = QString::number(first.value("id").toInt());
        // Finishing an order succeeds once with code 0; finishing the same order again gives code
        // 5, and the order is no longer first in the list.
        QCOMPARE(object(post("/4s/workorder/finishwork_zj_withpad.json",
                             "workorder_id=" + id.toLatin1() + "&userid=1001"))
                     .value("code")
                     .toInt(-1),
                 0);
        QCOMPARE(object(post("/4s/workorder/finishwork_zj_withpad.json",
                             "workorder_id=" + id.toLatin1() + "&userid=1001"))
                     .value("code")
                     .toInt(),
                 5);
        const QJsonObject after = object(post("/4s/workorder/zjlist.json", "pageNo=1&pageSize=20"));
        QVERIFY(after.value("data")
                    .toObject()
                    .value("records")
                    .toArray()
                    .first()
                    .toObject()
                    .value("id")
                    .toInt() != id.toInt());

        const QJsonObject info =
            object(post("/4s/workorder/zjshowinfo.json", "workorder_id=" + id.toLatin1()));
        const QJsonArray documents = info.value("responseData").toArray();
        QCOMPARE(documents.size(), 2);
        const QJsonArray pages = documents.first().toObject().value("pages").toArray();
        QVERIFY(!pages.isEmpty());
        QVERIFY(documents.first().toObject().value("workorder_fileid").isDouble());
        // Page entries are URLs to PNG images on the same server, so they are fetched directly;
        // each page is 840 x 1188.
        const Answer image = await(network.get(QNetworkRequest(QUrl(pages.first().toString()))));
        QCOMPARE(image.contentType, QByteArray("image/png"));
        const QImage page = QImage::fromData(image.body, "PNG");
        QCOMPARE(page.size(), QSize(840, 1188));
    }

    void documentsAndVersionFile()
    {
        const Answer pdf = get("/samples/docs/571.pdf");
        QCOMPARE(pdf.contentType, QByteArray("application/pdf"));
        QVERIFY(pdf.body.startsWith("%PDF-"));
        // "/Type /Page" is counted only when followed by LF, CR or a space, so "/Type /Pages" is
        // not counted; the sum must match pageCount(571).
        QCOMPARE(pdf.body.count("/Type /Page\n") + pdf.body.count("/Type /Page\r") +
                     pdf.body.count("/Type /Page "),
                 DealershipReplies::pageCount(571));

        const Answer html = get("/samples/page.html");
        QVERIFY(html.contentType.startsWith("text/html"));
        QVERIFY(html.body.contains("href=\"notaryCallback://close\""));
        QVERIFY(get("/4s").contentType.startsWith("text/html"));
        // A page image that is not served gives 404.
        QCOMPARE(get("/samples/pages/571-9.png").status, 404);

        // The version file is found by its path tail, whatever the first segment: "/anything"
        // here, "/x" below.
        const QJsonObject version = object(get("/anything/appsjson/raw/master/didedizu/app.version"));
        const QJsonObject debug = version.value("debug").toObject();
        for (const char *key : {"iosversionCode", "iosversionName", "iosversionNote", "iosUrl", "iosForced"})
            QVERIFY2(debug.contains(key), key);
        // Values set through replies() show up in the next version reply's debug object.
        server.replies().setVersionInfo({{"iosversionCode", 13}});
        QCOMPARE(object(get("/x/appsjson/raw/master/didedizu/app.version"))
                     .value("debug")
                     .toObject()
                     .value("iosversionCode")
                     .toInt(),
                 13);
    }

    void rawRequestsOnOneConnection()
    {
        QTcpSocket socket;
        socket.connectToHost(server.address(), server.port());
        QVERIFY(socket.waitForConnected(5000));
        QByteArray received;
        // Accumulates every read and counts the "HTTP/1.1 " status lines seen so far, one for each
        // reply.
        const auto replies = [&] {
            received += socket.readAll();
            return received.count("HTTP/1.1 ");
        };

        // A chunked body is put together before the request is recorded.
        socket.write(
            "POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n\r\n3\r\na=1\r\n4\r\n&b=2\r\n0\r\n\r\n");
        QVERIFY2(waitFor([&] { return replies() == 1; }), received.constData());
        QCOMPARE(server.requestCount(), 1);
        const HttpStandIn::Request first = server.requests().first();
        QCOMPARE(first.body, QByteArray("a=1&b=2"));
        QCOMPARE(first.field("b"), QStringLiteral("2"));

        // The same connection carries the next requests, sent back to back and in pieces.
        socket.write("GET /b?c=%20d HTTP/1.1\r\nHost: x\r\n\r\nGET /c HT");
        QVERIFY(waitFor([&] { return replies() == 2; }));
        const HttpStandIn::Request second = server.requests().at(1);
        QCOMPARE(second.method, QByteArray("GET"));
        QCOMPARE(second.path, QStringLiteral("/b"));
        // The query is kept raw, while queryItems() decodes %20 to a space.
        QCOMPARE(second.query, QByteArray("c=%20d"));
        QCOMPARE(second.queryItems().first().second, QStringLiteral(" d"));
        // Gives the server time to wrongly record the half-sent third request before the count is
        // checked.
        QTest::qWait(100);
        QCOMPARE(server.requestCount(), 2);
        // Completes the third request line, which then gets its own reply on the same connection.
        socket.write("TP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY(waitFor([&] { return replies() == 3; }));
        QCOMPARE(server.requests().at(2).path, QStringLiteral("/c"));
    }

    void clientsThatHangUp_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("recorded");
        // Input that never forms a complete request records nothing; the two complete requests
        // below record one each.
        QTest::newRow("not HTTP") << QByteArray("hello\r\n\r\n") << 0;
        QTest::newRow("half a request line") << QByteArray("POST /4s/login_in4mob.json HT") << 0;
        QTest::newRow("head without its body")
            << QByteArray("POST /4s/login_in4mob.json HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\nuser")
            << 0;
        QTest::newRow("during a delayed reply") << QByteArray("GET /slow HTTP/1.1\r\nHost: x\r\n\r\n") << 1;
        QTest::newRow("right after a request that is dropped")
            << QByteArray("GET /gone HTTP/1.1\r\nHost: x\r\n\r\n") << 1;
    }
    void clientsThatHangUp()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, recorded);
        // Scripted in every row, so the later get("/slow") works whichever row ran.
        server.script("/slow", HttpStandIn::Reply::envelope(0, "late").delayed(300));
        server.script("/gone", HttpStandIn::Reply::dropped());
        {
            QTcpSocket socket;
            socket.connectToHost(server.address(), server.port());
            QVERIFY(socket.waitForConnected(30000));
            socket.write(sent);
            // The bytes must have left before the hang-up, or the server might never see them.
            QVERIFY(socket.waitForBytesWritten(30000));
            if (recorded > 0) {
                // The request is in: the client hangs up while its reply waits out its delay.
                QVERIFY(waitFor([&] { return server.requestCount() == recorded; }, 30000));
            } else {
                // Nothing to wait for in what an incomplete request leaves; a busy machine may only make
                // the hang-up come before the server has read it.
                QTest::qWait(50);
            }
            // Abort drops the connection at once, without a graceful close.
            socket.abort();
        }
        // A delayed reply asked for now leaves after one the client hung up on would have: once it is
        // here, that one's time has passed with nobody to send it to.
        QCOMPARE(get("/slow").status, 200);
        // The recorded requests from the abandoned connection plus the one just made by
        // get("/slow").
        QCOMPARE(server.requestCount(), recorded + 1);
        QCOMPARE(get("/4s").status, 200);
    }
};

PADSIGN_TEST_MAIN(tst_HttpStandIn)
#include "tst_HttpStandIn.moc"
