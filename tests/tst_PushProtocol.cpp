/*
 * Tests the pure helpers of PushProtocol without any socket. They cover the greeting line built
 * from an identifier and a version, the fixed heartbeat and acknowledgement lines, and the pinned
 * tag and port constants. Received bytes go through readLine, which trims leading whitespace and
 * flags control lines and UTF-8 validity. parseMessage then keeps only JSON objects from valid
 * lines. route turns an object, the stored server address and the kind of the held top screen into
 * a document kind, a page address and a refresh-or-push choice.
 */
#include "push/PushProtocol.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

using Kind = PushProtocol::DocumentKind;
// The route rows carry a DocumentKind column, which QTest can only store once the type is a
// registered metatype.
Q_DECLARE_METATYPE(PushProtocol::DocumentKind)

namespace {

// Messages in the rows are written with single quotes for readability.
QByteArray quoted(QByteArray text)
{
    // Every single quote becomes a double quote in place, so a row value can never contain a
    // literal apostrophe.
    return text.replace('\'', '"');
}

} // namespace

class tst_PushProtocol : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void greeting_data()
    {
        QTest::addColumn<QString>("padid");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("sent");
        // The line is "@padid@", the identifier, "@ver@ios-", the version and a line feed.
        QTest::newRow("identifier and version")
            << "0123456789abcdef0123456789abcdef"
            << "3.0" << QByteArray("@padid@0123456789abcdef0123456789abcdef@ver@ios-3.0\n") << true;
        // An empty identifier yields no greeting at all, and the expected line is not compared.
        QTest::newRow("empty identifier") << ""
                                          << "3.0" << QByteArray() << false;
    }
    void greeting()
    {
        QFETCH(QString, padid);
        QFETCH(QString, version);
        QFETCH(QByteArray, line);
        QFETCH(bool, sent);
        const std::optional<QByteArray> greeting = PushProtocol::greetingLine(padid, version);
        QCOMPARE(greeting.has_value(), sent);
        // The optional is dereferenced only when a greeting exists.
        if (sent)
            QCOMPARE(*greeting, line);
    }

    void fixedLines()
    {
        // The heartbeat ends in a line feed, while the acknowledgement on the next line has none.
        QCOMPARE(PushProtocol::heartbeatLine(), QByteArray("@heartjump@cok\n"));
        QCOMPARE(PushProtocol::acknowledgement(), QByteArray("ok"));
        QCOMPARE(PushProtocol::kGreetingTag, 100L);
        QCOMPARE(PushProtocol::kHeartbeatTag, 0L);
        QCOMPARE(PushProtocol::kAckTag, 0L);
        QCOMPARE(PushProtocol::kReadTag, 1L);
        QCOMPARE(PushProtocol::kPort, quint16(23026));
    }

    // The text column is what readLine keeps after trimming, control says whether it starts with
    // an exact marker, and validUtf8 is judged on the raw bytes.
    void readLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("validUtf8");

        QTest::newRow("tips") << QByteArray("@tips@welcome\n") << "@tips@welcome\n" << true << true;
        QTest::newRow("heartbeat echo") << QByteArray("@heartjump@\n") << "@heartjump@\n" << true << true;
        // Spaces and tabs before the marker are removed and the line still counts as control.
        QTest::newRow("spaces and tabs in front") << QByteArray(" \t  @tips@x\n") << "@tips@x\n"
                                                  << true << true;
        // Unicode spaces beyond ASCII are trimmed too, here a three-byte one.
        QTest::newRow("ideographic space in front")
            << QByteArray("\xe3\x80\x80@heartjump@cok\n") << "@heartjump@cok\n"
            << true << true;
        QTest::newRow("no-break space in front") << QByteArray("\xc2\xa0@tips@\n") << "@tips@\n"
                                                 << true << true;
        // A carriage return is neither trimmed nor whitespace to readLine, so the marker is no
        // longer first and the line is not control.
        QTest::newRow("carriage return in front is no space") << QByteArray("\r@tips@\n") << "\r@tips@\n"
                                                              << false << true;
        // The marker must start the trimmed line, be spelled exactly and be lower case, as this
        // row and the next two show.
        QTest::newRow("marker not at the start") << QByteArray("x@tips@\n") << "x@tips@\n" << false << true;
        QTest::newRow("shortened marker") << QByteArray("@tip@\n") << "@tip@\n" << false << true;
        QTest::newRow("upper-case marker") << QByteArray("@TIPS@\n") << "@TIPS@\n" << false << true;
        // With a final line feed only the front is trimmed: the two trailing spaces and the line
        // feed stay.
        QTest::newRow("message keeps its line feed") << QByteArray("  {\"a\":1}  \n") << "{\"a\":1}  \n"
                                                     << false << true;
        // Without a line feed, whitespace goes from both ends, leaving "{}".
        QTest::newRow("no line feed: both ends trimmed") << QByteArray("\t{} \t") << "{}" << false << true;
        // A lone line feed is kept as it is rather than trimmed to nothing.
        QTest::newRow("empty line") << QByteArray("\n") << "\n" << false << true;
        QTest::newRow("Chinese text") << QByteArray("{\"t\":\"\xe7\xad\xbe\"}\n")
                                      << QString::fromUtf8("{\"t\":\"\xe7\xad\xbe\"}\n") << false << true;
        // Invalid bytes clear validUtf8, while text still equals QString::fromUtf8 of the same
        // bytes, replacement characters included.
        QTest::newRow("not UTF-8") << QByteArray("{\"t\":\"\xff\xfe\"}\n")
                                   << QString::fromUtf8("{\"t\":\"\xff\xfe\"}\n") << false << false;
        // A line ends where its bytes end: a character begun there is never finished.
        QTest::newRow("cut after the first byte of a character")
            << QByteArray("{}\xe4") << QString::fromUtf8("{}\xe4") << false << false;
        // Each partial multi-byte sequence at the end, with or without a following line feed,
        // counts as invalid.
        QTest::newRow("cut after two bytes of a character")
            << QByteArray("{}\xe4\xb8") << QString::fromUtf8("{}\xe4\xb8") << false << false;
        QTest::newRow("unfinished character before the line feed")
            << QByteArray("{}\xe4\xb8\n") << QString::fromUtf8("{}\xe4\xb8\n") << false << false;
        // The same sequence completed with its third byte is valid.
        QTest::newRow("finished character at the end")
            << QByteArray("{}\xe4\xb8\xad") << QString::fromUtf8("{}\xe4\xb8\xad") << false << true;
        // Control detection and UTF-8 validity are independent: a marked line may still be
        // invalid.
        QTest::newRow("control line that is not UTF-8")
            << QByteArray("@tips@\xff\n") << QString::fromUtf8("@tips@\xff\n") << true << false;
    }
    void readLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, control);
        QFETCH(bool, validUtf8);
        const PushProtocol::ReceivedLine line = PushProtocol::readLine(bytes);
        QCOMPARE(line.text, text);
        QCOMPARE(line.control, control);
        QCOMPARE(line.validUtf8, validUtf8);
    }

    // Only rows whose trimmed, valid line parses to a JSON object are dispatched.
    void parseMessage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("dispatched");
        QTest::addColumn<QString>("messagetype");
        QTest::newRow("object") << QByteArray("{\"messagetype\":\"html\",\"url\":\"/a\"}\n") << true
                                << "html";
        QTest::newRow("object after spaces") << QByteArray("   {\"messagetype\":\"pdf\"}\n") << true << "pdf";
        // An empty object is dispatched, and its missing messagetype reads as an empty string in
        // parseMessage().
        QTest::newRow("empty object") << QByteArray("{}\n") << true << "";
        QTest::newRow("array") << QByteArray("[{\"messagetype\":\"html\"}]\n") << false << "";
        QTest::newRow("number") << QByteArray("42\n") << false << "";
        QTest::newRow("text") << QByteArray("\"html\"\n") << false << "";
        QTest::newRow("not JSON") << QByteArray("hello\n") << false << "";
        QTest::newRow("cut-off JSON") << QByteArray("{\"messagetype\":\"ht\n") << false << "";
        QTest::newRow("empty line") << QByteArray("\n") << false << "";
        QTest::newRow("blank line") << QByteArray(" \t \n") << false << "";
        // Validity gates parsing: this object is not dispatched because the bytes after it are an
        // unfinished character.
        QTest::newRow("object followed by an unfinished character") << QByteArray("{}\xe4\xb8") << false << "";
        QTest::newRow("object in bytes that are not UTF-8")
            << QByteArray("{\"messagetype\":\"\xc3\x28\"}\n") << false << "";
    }
    void parseMessage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, dispatched);
        QFETCH(QString, messagetype);
        // Bytes go through readLine first, then parseMessage, so trimming and the UTF-8 check
        // apply before JSON parsing.
        const std::optional<QJsonObject> message = PushProtocol::parseMessage(PushProtocol::readLine(bytes));
        QCOMPARE(message.has_value(), dispatched);
        if (dispatched)
            QCOMPARE(message->value(QLatin1String("messagetype")).toString(), messagetype);
    }

    // Values keep their JSON types: the number stays a double, null stays null, the quoted "7"
    // stays text and the nested array keeps both entries.
    void valuesKeepTheirJsonTypes()
    {
        const std::optional<QJsonObject> message = PushProtocol::parseMessage(
            PushProtocol::readLine("{\"workorderid\":1024,\"pdftype\":null,\"workorderfileid\":\"7\",\"pdf\":"
                                   "[[\"a.jpg\",\"b.jpg\"]]}\n"));
        QVERIFY(message);
        QVERIFY(message->value(QLatin1String("workorderid")).isDouble());
        QCOMPARE(message->value(QLatin1String("workorderid")).toInt(), 1024);
        QVERIFY(message->value(QLatin1String("pdftype")).isNull());
        QVERIFY(message->value(QLatin1String("workorderfileid")).isString());
        QCOMPARE(message->value(QLatin1String("pdf")).toArray().at(0).toArray().size(), 2);
    }

    void route_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("heldOnTop"); // -1: none of the held screens is on top
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<QString>("address");

        const QString stored = QStringLiteral("10.0.0.5:8080");
        const int none = -1;
        // Kinds are cast to int so the held-screen column can also hold -1 for no held screen.
        const int web = int(Kind::WebPage);
        const int images = int(Kind::PageImages);
        const int pdf = int(Kind::Pdf);

        // Web page addresses.
        QTest::newRow("baseurl and url joined as they stand")
            << QByteArray("{'messagetype':'html','baseurl':'http://h/app','url':'/page.html'}") << stored
            << none << Kind::WebPage << false << "http://h/app/page.html";
        QTest::newRow("baseurl with slash and url with slash keep both")
            << QByteArray("{'messagetype':'html','baseurl':'http://h/','url':'/p'}") << stored << none
            << Kind::WebPage << false << "http://h//p";
        QTest::newRow("no slash on either side adds none")
            << QByteArray("{'messagetype':'html','baseurl':'http://h','url':'p'}") << stored << none
            << Kind::WebPage << false << "http://hp";
        QTest::newRow("without baseurl: stored address")
            << QByteArray("{'messagetype':'html','url':'/4s/x.html'}") << stored << none << Kind::WebPage
            << false << "http://10.0.0.5:8080/4s/x.html";
        QTest::newRow("url without slash runs into the address")
            << QByteArray("{'messagetype':'html','url':'x.html'}") << stored << none << Kind::WebPage << false
            << "http://10.0.0.5:8080x.html";
        // The text "(null)", JSON null, an empty string and any non-text value all make baseurl
        // count as missing, as this row and the next three show.
        QTest::newRow("baseurl (null) counts as missing")
            << QByteArray("{'messagetype':'html','baseurl':'(null)','url':'/a'}") << stored << none
            << Kind::WebPage << false << "http://10.0.0.5:8080/a";
        QTest::newRow("baseurl JSON null counts as missing")
            << QByteArray("{'messagetype':'html','baseurl':null,'url':'/a'}") << stored << none
            << Kind::WebPage << false << "http://10.0.0.5:8080/a";
        QTest::newRow("empty baseurl counts as missing")
            << QByteArray("{'messagetype':'html','baseurl':'','url':'/a'}") << stored << none << Kind::WebPage
            << false << "http://10.0.0.5:8080/a";
        QTest::newRow("baseurl that is no text counts as missing")
            << QByteArray("{'messagetype':'html','baseurl':5,'url':'/a'}") << stored << none << Kind::WebPage
            << false << "http://10.0.0.5:8080/a";
        // A missing, null or non-text url adds nothing, leaving just the base, as this row and the
        // next two show.
        QTest::newRow("missing url is empty") << QByteArray("{'messagetype':'html','baseurl':'http://h/p'}")
                                              << stored << none << Kind::WebPage << false << "http://h/p";
        QTest::newRow("null url is empty") << QByteArray("{'messagetype':'html','url':null}") << stored
                                           << none << Kind::WebPage << false << "http://10.0.0.5:8080";
        QTest::newRow("url that is no text is empty")
            << QByteArray("{'messagetype':'html','url':[1]}") << stored << none << Kind::WebPage << false
            << "http://10.0.0.5:8080";

        // Kinds.
        QTest::newRow("document without sourcetype: page images")
            << QByteArray("{'messagetype':'doc','pdf':[]}") << stored << none << Kind::PageImages << false
            << "";
        // A missing or null sourcetype, or exactly "img", gives page images.
        QTest::newRow("sourcetype null: page images")
            << QByteArray("{'sourcetype':null}") << stored << none << Kind::PageImages << false << "";
        QTest::newRow("sourcetype img: page images")
            << QByteArray("{'sourcetype':'img'}") << stored << none << Kind::PageImages << false << "";
        QTest::newRow("sourcetype pdf: PDF")
            << QByteArray("{'sourcetype':'pdf'}") << stored << none << Kind::Pdf << false << "";
        // The comparison is case-sensitive, so "IMG", like an empty or non-text sourcetype below,
        // selects PDF.
        QTest::newRow("any other sourcetype text: PDF")
            << QByteArray("{'sourcetype':'IMG'}") << stored << none << Kind::Pdf << false << "";
        QTest::newRow("empty sourcetype: PDF")
            << QByteArray("{'sourcetype':''}") << stored << none << Kind::Pdf << false << "";
        QTest::newRow("sourcetype that is no text: PDF")
            << QByteArray("{'sourcetype':1}") << stored << none << Kind::Pdf << false << "";
        // Only messagetype exactly "html" makes a web page; any other value, including none, is a
        // document, and its kind comes from sourcetype.
        QTest::newRow("messagetype HTML in capitals is a document")
            << QByteArray("{'messagetype':'HTML','url':'/a'}") << stored << none << Kind::PageImages << false
            << "";
        QTest::newRow("messagetype that is no text is a document")
            << QByteArray("{'messagetype':['html']}") << stored << none << Kind::PageImages << false << "";
        QTest::newRow("messagetype null is a document")
            << QByteArray("{'messagetype':null}") << stored << none << Kind::PageImages << false << "";
        QTest::newRow("empty message is a page-image document")
            << QByteArray("{}") << stored << none << Kind::PageImages << false << "";

        // Refresh the held screen on top, or push a new one.
        QTest::newRow("web page over the held web page screen: refresh")
            << QByteArray("{'messagetype':'html','url':'/b'}") << stored << web << Kind::WebPage << true
            << "http://10.0.0.5:8080/b";
        // refreshTop is set only when the held top screen has the same kind as the new message,
        // otherwise a new screen is pushed.
        QTest::newRow("web page over the held image screen: new screen")
            << QByteArray("{'messagetype':'html','url':'/b'}") << stored << images << Kind::WebPage << false
            << "http://10.0.0.5:8080/b";
        QTest::newRow("images over the held image screen: refresh")
            << QByteArray("{'sourcetype':'img'}") << stored << images << Kind::PageImages << true << "";
        QTest::newRow("PDF over the held image screen: new screen")
            << QByteArray("{'sourcetype':'pdf'}") << stored << images << Kind::Pdf << false << "";
        QTest::newRow("PDF over the held PDF screen: refresh")
            << QByteArray("{'sourcetype':'pdf'}") << stored << pdf << Kind::Pdf << true << "";
        // "{}" routes to page images, which differ from the held web page, so a new screen is
        // pushed.
        QTest::newRow("images over the held web page screen: new screen")
            << QByteArray("{}") << stored << web << Kind::PageImages << false << "";
    }
    void route()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, stored);
        QFETCH(int, heldOnTop);
        QFETCH(Kind, kind);
        QFETCH(bool, refresh);
        QFETCH(QString, address);
        // Rows are stored with single quotes and must be converted before QJsonDocument can parse
        // them.
        const QJsonDocument document = QJsonDocument::fromJson(quoted(message));
        QVERIFY(document.isObject());
        // Maps the -1 sentinel to no held screen, and any other number back to a DocumentKind.
        const std::optional<Kind> held = heldOnTop < 0 ? std::nullopt : std::optional<Kind>(Kind(heldOnTop));
        const PushProtocol::Route route = PushProtocol::route(document.object(), stored, held);
        QCOMPARE(route.kind, kind);
        QCOMPARE(route.refreshTop, refresh);
        QCOMPARE(route.pageAddress, address);
    }

    void updateNotifications()
    {
        // Each kind has its own update notification name, pinned here.
        QCOMPARE(PushProtocol::updateNotification(Kind::WebPage), QStringLiteral("updatehtml"));
        QCOMPARE(PushProtocol::updateNotification(Kind::PageImages), QStringLiteral("updateimageui"));
        QCOMPARE(PushProtocol::updateNotification(Kind::Pdf), QStringLiteral("updatepdfui"));
    }
};

PADSIGN_TEST_MAIN(tst_PushProtocol)
#include "tst_PushProtocol.moc"
