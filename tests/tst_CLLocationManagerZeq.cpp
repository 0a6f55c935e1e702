/*
 * Tests the guard that CLLocationManagerZeq::load puts on LocationManager's background-update
 * setter. A request for true reaches the manager only when the main information list names
 * location among UIBackgroundModes, while a request for false reaches it in every case listed.
 * Each row first sets the opposite value under a list that allows it, then swaps in the row's list
 * and checks the result. It also checks that nothing was logged and no HUD appeared. A last test
 * checks that the bundled list names no location mode.
 */
#include "category/CLLocationManagerZeq.h"
#include "platform/system/InfoList.h"
#include "platform/system/LocationManager.h"
#include "support/TestSupport.h"

#include <QFile>

using namespace TestSupport;

namespace {

// An information list of the given dictionary body, in the XML form.
QByteArray infoList(const QByteArray &body)
{
    // Wraps the body in the XML header and a top-level dict, so each case only spells out its
    // keys.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" + body +
           "</dict>\n</plist>\n";
}

// A list that allows location. Rows use it to move the manager to the starting value.
const QByteArray kLocation = infoList("<key>UIBackgroundModes</key><array><string>location</string></array>");

// Every message printed while it lives.
class MessageRecorder final
{
public:
    // Installs record as the message handler and clears messages kept by earlier recorders. The
    // destructor puts the previous handler back, and copying is deleted so that the restore
    // happens only once.
    MessageRecorder() : m_previous(qInstallMessageHandler(&MessageRecorder::record)) { messages().clear(); }
    ~MessageRecorder() { qInstallMessageHandler(m_previous); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // A function-local static, because a message handler is a plain function with no object to
    // write into.
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        messages().append(text);
    }

    QtMessageHandler m_previous;
};

} // namespace

class tst_CLLocationManagerZeq : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test, so each test below runs with the guard in place.
    void initTestCase()
    {
        CLLocationManagerZeq::load();
        CLLocationManagerZeq::load(); // a second load must not hand the setter back
    }

    void guard_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("allows");
        QTest::addColumn<bool>("reaches");
        struct Case
        {
            const char *name;
            QByteArray list;
            bool declaresLocation;
        };
        const QList<Case> cases{
            {"location mode", kLocation, true},
            {"location among others",
             infoList("<key>UIBackgroundModes</key><array><string>audio</string><string>location</string>"
                      "</array>"),
             true},
            {"other modes only",
             infoList("<key>UIBackgroundModes</key><array><string>audio</string></array>"), false},
            {"no modes", infoList("<key>UIBackgroundModes</key><array/>"), false},
            {"no UIBackgroundModes", infoList("<key>CFBundleName</key><string>padsign</string>"), false},
            {"UIBackgroundModes not a list",
             infoList("<key>UIBackgroundModes</key><string>location</string>"), false},
            {"no property list", QByteArray("location"), false},
        };
        // Each case gives two rows. NO expects the request to reach the manager every time, while
        // YES expects it only when the case names location. For example, YES under audio only
        // leaves the value false.
        for (const Case &c : cases) {
            QTest::addRow("NO, %s", c.name) << c.list << false << true;
            QTest::addRow("YES, %s", c.name) << c.list << true << c.declaresLocation;
        }
    }
    void guard()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, allows);
        QFETCH(bool, reaches);
        LocationManager manager;
        // Start from the other value, so that a request that reaches the manager shows.
        InfoList::setMain(InfoList::fromData(kLocation));
        manager.setAllowsBackgroundLocationUpdates(!allows);
        QCOMPARE(manager.allowsBackgroundLocationUpdates(), !allows);

        InfoList::setMain(InfoList::fromData(list));
        // Made after the setup, so only messages printed by the guarded call are recorded.
        MessageRecorder recorder;
        manager.setAllowsBackgroundLocationUpdates(allows);
        // When the request is blocked, the value stays at the starting value !allows.
        QCOMPARE(manager.allowsBackgroundLocationUpdates(), reaches ? allows : !allows);
        QCOMPARE(MessageRecorder::messages(), QStringList());
        QCOMPARE(hudForm(), ProgressHUD::Form::None);
    }

    // The application's own list names no location mode: a manager may not update in the background.
    void applicationListDeclaresNoLocationMode()
    {
        // A Qt resource path, so this reads the list built into the test.
        QFile file(QStringLiteral(":/Info.plist"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QVariantMap list = InfoList::fromData(file.readAll());
        QVERIFY(list.contains(QStringLiteral("UIBackgroundModes")));
        QVERIFY(
            !list.value(QStringLiteral("UIBackgroundModes")).toList().contains(QStringLiteral("location")));
        InfoList::setMain(list);
        LocationManager manager;
        manager.setAllowsBackgroundLocationUpdates(true);
        QVERIFY(!manager.allowsBackgroundLocationUpdates());
    }
};

PADSIGN_TEST_MAIN(tst_CLLocationManagerZeq)
#include "tst_CLLocationManagerZeq.moc"
