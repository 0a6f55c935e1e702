/*
 * Exercises the device-information, hashing, JSON and sound helpers of SvUDIDTools, together with
 * the device identifier and network interface lookups they draw on, through Qt Test data-driven
 * slots. Several tests share process-wide state: the UserDefaults store, the Device profile and
 * the SystemSound singleton. Each of those tests resets the keys or profile it touches, so row
 * order does not leak values between cases. The restart test re-launches this same binary, and
 * main switches into a child mode when the marker environment variable is set. In that mode it
 * prints the stored socket address and exits.
 */
#include "common/SvUDIDTools.h"
#include "platform/system/Application.h"
#include "platform/system/Device.h"
#include "platform/system/DeviceIdentifier.h"
#include "platform/network/NetworkInterfaces.h"
#include "platform/system/SystemSound.h"
#include "platform/system/UserDefaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

using namespace TestSupport;

namespace {

// Environment variable whose presence turns a launch of this binary into the child that only
// prints the stored socket address.
constexpr char kChildPrintsAddress[] = "PADSIGN_CHILD_PRINTS_SOCKETADDRESS";

using Interface = NetworkInterfaces::Interface;

// Builds an interface entry that is always marked up and running, so the wifiIPv4 rows differ only
// in name, wireless flag and address list.
Interface iface(const QString &name, bool wireless, const QStringList &ipv4)
{
    Interface entry;
    entry.name = name;
    entry.up = entry.running = true;
    entry.wireless = wireless;
    entry.ipv4 = ipv4;
    return entry;
}

// Invalid JSON gives a null document, whose object() is empty, so a mistyped literal would turn
// into an empty object rather than failing here.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Needed so QTest can store QList<Interface> in a data column and QFETCH it back in wifiIPv4.
Q_DECLARE_METATYPE(QList<NetworkInterfaces::Interface>)

class tst_SvUDIDTools : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A null QVariant means the row stores nothing; an empty string is still stored through the
    // setter, and both rows must read back as empty.
    void socketAddress_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing stored") << QVariant() << "";
        QTest::newRow("host and port")
            << QVariant(QStringLiteral("192.168.1.20:8080")) << "192.168.1.20:8080";
        QTest::newRow("kept as typed")
            << QVariant(QStringLiteral(" dms.example.com ")) << " dms.example.com ";
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "";
    }
    // The key is removed first so a value from an earlier row or test cannot leak in; the getter
    // must never return a null QString, even with nothing stored.
    void socketAddress()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        UserDefaults::standard().removeObjectForKey(QStringLiteral("socketaddress"));
        if (stored.isValid())
            SvUDIDTools::setSocketAddress(stored.toString());
        QCOMPARE(SvUDIDTools::getSocketAddress(), expected);
        QVERIFY(!SvUDIDTools::getSocketAddress().isNull());
    }

    // Checks that the stored address is read back by a fresh process that shares the same
    // configuration folder.
    void socketAddressSurvivesARestart()
    {
        SvUDIDTools::setSocketAddress(QStringLiteral("10.0.0.8:9090"));
        // No synchronize of our own: the setter has already written the file for a new process.
        QProcess child;
        // The child inherits the full environment plus the marker, so main takes its child branch.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kChildPrintsAddress), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // Relaunches the test executable itself with no arguments, so Qt Test does not run in the
        // child.
        child.start(QCoreApplication::applicationFilePath(), {});
        // Waits at most 20000 ms; the child prints the address without a newline, so the
        // comparison below is exact.
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("10.0.0.8:9090"));
    }

    // Rows pair an input with the upper-case hex digest the helper must return; the two Chinese
    // rows check that non-ASCII text hashes consistently.
    void md532BitUpper_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << ""
                               << "D41D8CD98F00B204E9800998ECF8427E";
        QTest::newRow("rfc 1321 abc") << "abc"
                                      << "900150983CD24FB0D6963F7D28E17F72";
        QTest::newRow("chinese") << "中文"
                                 << "A7BAC2239FCDCB3A067903D8077C4A07";
        QTest::newRow("mixed") << "张伟123456"
                               << "25184B8A878BBABCAE25BEE702A58664";
        // The input is five characters with a zero in the middle; per its name this row expects
        // hashing to end at the zero.
        QTest::newRow("stops at a zero")
            << QString::fromUtf8("ab\0cd", 5) << "187EF4436122D1CC2F40DC2B92F0EBA0";
    }
    void md532BitUpper()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(SvUDIDTools::md532BitUpper(text), digest);
    }

    // The helper returns a null string for an absent key, a JSON null, the text "(null)" and empty
    // text; every other value comes back unchanged.
    void StringForSomeTag_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("absent") << "missing" << QJsonValue(QString());
        QTest::newRow("json null") << "nothing" << QJsonValue(QString());
        QTest::newRow("text (null)") << "nulltext" << QJsonValue(QString());
        QTest::newRow("empty text") << "empty" << QJsonValue(QString());
        QTest::newRow("text") << "baseurl" << QJsonValue(QStringLiteral("http://a/b"));
        QTest::newRow("number") << "count" << QJsonValue(5);
        // Only the lower-case "(null)" spelling is treated as missing; "(NULL)" is returned as it
        // stands.
        QTest::newRow("other spelling of null kept") << "upper" << QJsonValue(QStringLiteral("(NULL)"));
        QTest::newRow("array kept") << "list" << QJsonValue(QJsonArray{1, 2});
    }
    void StringForSomeTag()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, expected);
        // One dictionary serves every row; each key is chosen to hit one of the cases above.
        const QJsonObject dictionary{
            {"nothing", QJsonValue::Null}, {"nulltext", "(null)"}, {"empty", ""},
            {"baseurl", "http://a/b"},     {"count", 5},           {"upper", "(NULL)"},
            {"list", QJsonArray{1, 2}}};
        QCOMPARE(SvUDIDTools::StringForSomeTag(dictionary, key), expected);
    }

    // The helper gives compact JSON with space characters removed even inside string values, and
    // an empty string for anything that is not an object or array.
    void convertToJsonData_data()
    {
        QTest::addColumn<QJsonValue>("object");
        QTest::addColumn<QString>("json");
        QTest::newRow("empty array member") << QJsonValue(parse(R"({"a":[]})")) << R"({"a":[]})";
        QTest::newRow("spaces in values go too")
            << QJsonValue(parse(R"({"k":"two words"})")) << R"({"k":"twowords"})";
        // The escape sequences stay escaped in the output, so only literal spaces are removed.
        QTest::newRow("line feed stays escaped") << QJsonValue(parse(R"({"k":"a\nb"})")) << R"({"k":"a\nb"})";
        QTest::newRow("tab stays escaped") << QJsonValue(parse(R"({"k":"a\tb"})")) << R"({"k":"a\tb"})";
        // U+00A0 is not a plain space, so it survives the removal.
        QTest::newRow("non-breaking space kept") << QJsonValue(QJsonObject{{"k", QStringLiteral("a\u00a0b")}})
                                                 << QStringLiteral("{\"k\":\"a\u00a0b\"}");
        QTest::newRow("array") << QJsonValue(QJsonArray{1, QStringLiteral("x y"), QJsonObject{}})
                               << R"([1,"xy",{}])";
        // A bare number is not a container, so the result is empty.
        QTest::newRow("not a container") << QJsonValue(3) << "";
    }
    void convertToJsonData()
    {
        QFETCH(QJsonValue, object);
        QFETCH(QString, json);
        QCOMPARE(SvUDIDTools::convertToJsonData(object), json);
    }

    // Sign-position configs must serialise without spaces or newlines and still parse back to an
    // identical object, including the numeric file id.
    void convertToJsonDataOfSignPositions()
    {
        const QJsonObject config{
            {"signconfigs",
             QJsonArray{QJsonObject{
                 {"x", "0.500000"}, {"y", "-0.010000"}, {"pagenum", "0"}, {"workorder_fileid", 678}}}}};
        const QString json = SvUDIDTools::convertToJsonData(config);
        QVERIFY(!json.contains(QLatin1Char(' ')) && !json.contains(QLatin1Char('\n')));
        QCOMPARE(QJsonDocument::fromJson(json.toUtf8()).object(), config);
    }

    // Each playMp3 call emits playbackRequested twice with the same nonzero sound id, and a second
    // call reuses that id rather than registering the sound again.
    void playMp3RequestsTheSoundTwicePerCall()
    {
        QVERIFY(QFile::exists(QStringLiteral(":/sounds/alert.mp3")));
        QSignalSpy requests(&SystemSound::shared(), &SystemSound::playbackRequested);
        SvUDIDTools::playMp3();
        QCOMPARE(requests.size(), 2);
        SvUDIDTools::playMp3();
        QCOMPARE(requests.size(), 4);
        // First request of the first call against the last request of the second call: the same
        // registered id across calls.
        QCOMPARE(requests.at(0).at(0), requests.at(3).at(0));
        QVERIFY(requests.at(0).at(0).toUInt() != 0);
        // Playback happens on the main queue; with or without an audio device nothing may fail.
        QTest::qWait(300);
    }

    // registerSound returns 0 for a resource that does not exist, and playing id 0 emits no
    // request.
    void playingAnUnregisteredSoundDoesNothing()
    {
        QSignalSpy requests(&SystemSound::shared(), &SystemSound::playbackRequested);
        QCOMPARE(SystemSound::shared().registerSound(QStringLiteral(":/sounds/none.mp3")), 0u);
        SystemSound::shared().play(0);
        QCOMPARE(requests.size(), 0);
    }

    // The identifier is 32 lower-case hex characters, is the same on every call and is not the raw
    // machine id.
    void deviceIdentifier()
    {
        const QString id = DeviceIdentifier::identifier();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch(), qPrintable(id));
        QCOMPARE(DeviceIdentifier::identifier(), id);
        QVERIFY(id != QString::fromLatin1(QSysInfo::machineUniqueId()));

        // HMAC-SHA256 of the machine id's bytes under the application key, first 16 bytes.
        QCOMPARE(DeviceIdentifier::fromMachineId("0123456789abcdef0123456789abcdef"),
                 QStringLiteral("7d2706163aefc2e9960bdd9931999e11"));
        // Upper-case hex with a trailing newline gives the same result as the lower-case form, so
        // input is normalised before hashing.
        QCOMPARE(DeviceIdentifier::fromMachineId("0123456789ABCDEF0123456789ABCDEF\n"),
                 QStringLiteral("7d2706163aefc2e9960bdd9931999e11"));
        // Empty input, a non-hex character or the wrong shape all give a null QString instead of
        // an identifier.
        QCOMPARE(DeviceIdentifier::fromMachineId(""), QString());
        QCOMPARE(DeviceIdentifier::fromMachineId("0123456789abcdef0123456789abcdeg"), QString());
        QCOMPARE(DeviceIdentifier::fromMachineId("not-a-machine-id"), QString());
    }

    // A stored value that fails isValid is replaced by a freshly made valid identifier, which is
    // written back and returned again on the next call.
    void storedIdentifierWhereThereIsNoMachineId()
    {
        const QString key = QLatin1String(DeviceIdentifier::kStoredIdentifierKey);
        UserDefaults::standard().setObject(QStringLiteral("not an identifier"), key);
        const QString made = DeviceIdentifier::storedIdentifier();
        QVERIFY(DeviceIdentifier::isValid(made));
        QCOMPARE(UserDefaults::standard().stringForKey(key), made);
        QCOMPARE(DeviceIdentifier::storedIdentifier(), made);

        // With the key removed, a new identifier is generated and it differs from the previous
        // one.
        UserDefaults::standard().removeObjectForKey(key);
        const QString other = DeviceIdentifier::storedIdentifier();
        QVERIFY(DeviceIdentifier::isValid(other));
        QVERIFY(other != made);
    }

    // With no name given the first wireless interface that has an address wins; a given name picks
    // that interface whether or not it is wireless.
    void wifiIPv4_data()
    {
        QTest::addColumn<QList<Interface>>("interfaces");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const Interface lo = iface("lo", false, {"127.0.0.1"});
        const Interface eth = iface("eth0", false, {"10.1.1.5"});
        const Interface wlan = iface("wlan0", true, {"192.168.0.7"});
        const Interface wlanTwo = iface("wlp2s0", true, {"172.16.0.2", "172.16.0.3"});
        const Interface wlanNoIp = iface("wlan1", true, {});
        QTest::newRow("no wireless") << QList<Interface>{lo, eth} << ""
                                     << "";
        QTest::newRow("first wireless") << QList<Interface>{lo, eth, wlan, wlanTwo} << ""
                                        << "192.168.0.7";
        // wlan1 has no address and is skipped; of wlp2s0's two addresses the row expects the last,
        // 172.16.0.3.
        QTest::newRow("wireless without address skipped") << QList<Interface>{wlanNoIp, wlanTwo} << ""
                                                          << "172.16.0.3";
        QTest::newRow("named interface") << QList<Interface>{lo, eth, wlan} << "eth0"
                                         << "10.1.1.5";
        // A missing named interface gives an empty result even though wlan0 is present, so there
        // is no fallback to wireless.
        QTest::newRow("named interface missing") << QList<Interface>{lo, wlan} << "eth9"
                                                 << "";
        QTest::newRow("nothing") << QList<Interface>{} << ""
                                 << "";
    }
    void wifiIPv4()
    {
        QFETCH(QList<Interface>, interfaces);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(NetworkInterfaces::wifiIPv4(interfaces, name), expected);
    }

    // Builds a fake sysfs tree: an interface counts as wireless when its directory holds a
    // wireless or phy80211 entry.
    void wirelessFromTheKernelsEntries()
    {
        QTemporaryDir sysfs;
        QDir root(sysfs.path());
        QVERIFY(root.mkpath("wlan0/wireless"));
        QVERIFY(root.mkpath("wlp3s0/phy80211"));
        QVERIFY(root.mkpath("eth0/statistics"));
        QVERIFY(NetworkInterfaces::isWireless("wlan0", sysfs.path()));
        QVERIFY(NetworkInterfaces::isWireless("wlp3s0", sysfs.path()));
        QVERIFY(!NetworkInterfaces::isWireless("eth0", sysfs.path()));
        QVERIFY(!NetworkInterfaces::isWireless("missing", sysfs.path()));
        // A name that climbs out of the root must not be read as wireless.
        QVERIFY(!NetworkInterfaces::isWireless("../wlan0", sysfs.path()));
    }

    void getPhoneINFO_data()
    {
        QTest::addColumn<QString>("wifiInterface");
        QTest::addColumn<QString>("padip");
        QTest::newRow("no wireless address") << "nosuchif0"
                                             << "error";
        QTest::newRow("wireless address") << "lo"
                                          << "127.0.0.1";
    }
    void getPhoneINFO()
    {
        QFETCH(QString, wifiInterface);
        QFETCH(QString, padip);
        UserDefaults::standard().setObject(wifiInterface, QLatin1String(SvUDIDTools::kWifiInterfaceKey));
        // The phone profile is what makes padtype "iPhone"; it is set back to pad at the end.
        Device::setProfile(Device::phone());

        QVariantMap info = SvUDIDTools::getPhoneINFO();
        // QVariantMap keys come back sorted, so this checks that exactly these seven keys exist.
        QCOMPARE(info.keys(),
                 (QStringList{"networkid", "padid", "padip", "padmac", "padname", "padport", "padtype"}));
        QCOMPARE(info.value("padid").toString(), DeviceIdentifier::identifier());
        QCOMPARE(info.value("padip").toString(), padip);
        QCOMPARE(SvUDIDTools::getIPAddress(), padip);
        // The port, MAC and network id are fixed literals here, whatever the device.
        QCOMPARE(info.value("padport").toString(), QStringLiteral("23026"));
        QCOMPARE(info.value("padmac").toString(), QStringLiteral("0.0.0.0"));
        QCOMPARE(info.value("networkid").toString(), QStringLiteral("0.0.0.0"));
        QCOMPARE(info.value("padtype").toString(), QStringLiteral("iPhone"));
        QCOMPARE(info.value("padname").toString(), QSysInfo::machineHostName());

        // Every call makes a new dictionary.
        info.insert("username", "8001");
        // Changing the returned map must not affect the next call's result.
        QVERIFY(!SvUDIDTools::getPhoneINFO().contains("username"));
        UserDefaults::standard().removeObjectForKey(QLatin1String(SvUDIDTools::kWifiInterfaceKey));
        Device::setProfile(Device::pad());
    }
};

// The same binary serves as the test runner and as the restarted child used by
// socketAddressSurvivesARestart.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kChildPrintsAddress)) {
        // The restarted application: same configuration folder, fresh process.
        QCoreApplication app(argc, argv);
        // Sets the application identity before the getter runs, using only a QCoreApplication.
        Application::setIdentity();
        std::fputs(SvUDIDTools::getSocketAddress().toUtf8().constData(), stdout);
        return 0;
    }
    // The normal run prepares the test environment before QApplication is created.
    TestSupport::prepareEnvironment();
    QApplication app(argc, argv);
    tst_SvUDIDTools test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SvUDIDTools.moc"
