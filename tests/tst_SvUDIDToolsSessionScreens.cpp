/*
 * Tests the SvUDIDTools calls that touch the session, stored settings, files and screens: logging
 * out with no reachable secret store, removing scheme keys, checking document files, finding the
 * current controller, showing a warning alert and setting line spacing on a label. main points the
 * session bus at a socket nothing listens on before QApplication exists, so every secret-store
 * call fails quickly. Settings changes go through UserDefaults and are read back from its file
 * through QSettings. Screen tests build an AppHarness for each device row and drive it with taps
 * and waits.
 */
#include "common/LZNavigationController.h"
#include "common/SvUDIDTools.h"
#include "platform/system/Paths.h"
#include "platform/system/UserDefaults.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Window.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>

#include <unistd.h>

using namespace TestSupport;

namespace {

// Creates the file or empties it. The file closes when the QFile goes out of scope.
bool touchFile(const QString &path)
{
    QFile file(path);
    // The result is only whether the open succeeded.
    return file.open(QIODevice::WriteOnly);
}

} // namespace

class tst_SvUDIDToolsSessionScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sessionOutWithoutASecretStore()
    {
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setObject(true, QStringLiteral("isLogin"));
        defaults.setObject(true, QStringLiteral("remember"));
        defaults.setObject(QStringLiteral("kept"), QStringLiteral("socketaddress"));

        // deleted starts true, so only a callback that reports failure makes the check below pass.
        bool answered = false;
        bool deleted = true;
        QString error;
        // The callback records the outcome and the library's reason.
        SvUDIDTools::SessionOut([&](bool ok, const QString &text) {
            answered = true;
            deleted = ok;
            error = text;
        });
        // The flags change at once, whatever the store does.
        QVERIFY(!defaults.boolForKey(QStringLiteral("isLogin")));
        QVERIFY(!defaults.boolForKey(QStringLiteral("remember")));
        // isLogin is set to false rather than removed. The unrelated socketaddress value is left
        // as it was.
        QVERIFY(defaults.objectForKey(QStringLiteral("isLogin")).isValid());
        QCOMPARE(defaults.stringForKey(QStringLiteral("socketaddress")), QStringLiteral("kept"));

        // Far short of a message bus's own timeout of 25 s, which an unreachable store must not wait for.
        QVERIFY2(waitFor([&] { return answered; }, 10000), "the secret store never answered");
        // An unreachable store is a failure with the library's reason, never a silent success.
        // Without a bus QtKeychain 0.13 reports OtherError, "Unknown error"; a newer one may name the
        // missing backend.
        QVERIFY(!deleted);
        // The reason must begin with one of the store's error names, a colon and a non-empty text.
        QVERIFY2(QRegularExpression(QStringLiteral("^(OtherError|NoBackendAvailable|AccessDenied): .+"))
                     .match(error)
                     .hasMatch(),
                 qPrintable(error));
    }

    // Two calls with callbacks and one without. Exactly two answers must arrive, and the extra 100
    // ms gives any duplicate answer time to show up.
    void sessionOutTwiceInARow()
    {
        int answers = 0;
        SvUDIDTools::SessionOut([&](bool, const QString &) { ++answers; });
        SvUDIDTools::SessionOut();
        SvUDIDTools::SessionOut([&](bool, const QString &) { ++answers; });
        QVERIFY(waitFor([&] { return answers == 2; }, 10000));
        QTest::qWait(100);
        QCOMPARE(answers, 2);
    }

    void DeleteOtherAppSchemeWritesAtOnce()
    {
        UserDefaults &defaults = UserDefaults::standard();
        for (const char *key : {"rnkey", "schemes", "jumpvalidId"})
            defaults.setObject(QStringLiteral("value"), QLatin1String(key));
        defaults.setObject(QStringLiteral("10.0.0.8"), QStringLiteral("socketaddress"));
        // Written out first, so the keys are on disk before the removal.
        defaults.synchronize();

        SvUDIDTools::DeleteOtherAppScheme();
        // Read back by a second reader of the same file: the removal is on disk already.
        const QSettings onDisk(defaults.fileName(), QSettings::IniFormat);
        for (const char *key : {"rnkey", "schemes", "jumpvalidId"}) {
            QVERIFY2(!onDisk.contains(QLatin1String(key)), key);
            QVERIFY(!defaults.objectForKey(QLatin1String(key)).isValid());
        }
        // The removal must leave the other keys in the file.
        QCOMPARE(onDisk.value(QStringLiteral("socketaddress")).toString(), QStringLiteral("10.0.0.8"));
    }

    // Only a plain file name that exists directly in the documents folder counts. Subfolder paths,
    // names reaching the parent, ".." and the empty name give false.
    void isPlistFileExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("stored file") << "pushaccount.data" << true;
        QTest::newRow("missing file") << "missing.data" << false;
        QTest::newRow("folder path") << "inner/deep.data" << false;
        QTest::newRow("outside the documents") << "../outside.data" << false;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("empty") << "" << false;
    }
    void isPlistFileExists()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        // The files are made again for every row; touching an existing file and making an existing
        // folder both succeed.
        const QDir documents(Paths::documents());
        QVERIFY(touchFile(documents.filePath(QStringLiteral("pushaccount.data"))));
        QVERIFY(documents.mkpath(QStringLiteral("inner")));
        QVERIFY(touchFile(documents.filePath(QStringLiteral("inner/deep.data"))));
        // A real file is put in the app data folder for the row that reaches outside the
        // documents.
        QVERIFY(touchFile(QDir(Paths::appData()).filePath(QStringLiteral("outside.data"))));
        QCOMPARE(SvUDIDTools::isPlistFileExists(name), exists);
    }

    // Each device row supplies the phone flag used below.
    void currentViewControllerAndWarning_data() { addDeviceRows(); }
    void currentViewControllerAndWarning()
    {
        QFETCH(bool, phone);
        // The harness builds a window with a navigation controller whose top controller is the
        // home screen.
        AppHarness harness(phone ? Device::phone() : Device::pad());
        LZNavigationController *navigation = harness.navigation();
        ViewController *home = navigation->topViewController();
        QVERIFY(home);
        QCOMPARE(SvUDIDTools::currentViewController(), home);

        auto pushed = ViewController::make<ViewController>();
        navigation->pushViewController(pushed, false);
        QCOMPARE(SvUDIDTools::currentViewController(), pushed.get());

        // Shown on the pushed controller, so the alert becomes that controller's presented
        // controller and the new current one.
        SvUDIDTools::ShowAlertWarn(QStringLiteral("请先绑定设备"), pushed.get());
        auto *alert = qobject_cast<AlertController *>(SvUDIDTools::currentViewController());
        QVERIFY(alert);
        QCOMPARE(pushed->presentedViewController(), alert);
        QCOMPARE(alert->title(), QStringLiteral("提示"));
        QCOMPARE(alert->message(), QStringLiteral("请先绑定设备"));
        QCOMPARE(alert->numberOfActions(), 1);
        QCOMPARE(alert->actionTitle(0), QStringLiteral("确定"));
        // The alert has one action, which is also its cancel button.
        QCOMPARE(alert->cancelButtonIndex(), 0);
        // Waits until the alert is visible, then a further 400 ms before the screenshot is taken.
        QVERIFY(waitFor([alert] { return alert->isVisible(); }));
        QTest::qWait(400);
        screenshot(harness.window(), phone ? QStringLiteral("SvUDIDTools_ShowAlertWarn_phone")
                                           : QStringLiteral("SvUDIDTools_ShowAlertWarn_pad"));

        // Tapping the only action must dismiss the alert and make the pushed controller current
        // again.
        tap(alert->actionButton(0));
        QVERIFY(waitFor([&] { return pushed->presentedViewController() == nullptr; }));
        QCOMPARE(SvUDIDTools::currentViewController(), pushed.get());

        // No controller to show it on: nothing happens.
        SvUDIDTools::ShowAlertWarn(QStringLiteral("x"), nullptr);
        QCOMPARE(SvUDIDTools::currentViewController(), pushed.get());
    }

    // The spacing's own markup wraps the text; the text's markup is shown as characters.
    void setLineSpaceEscapesTheText_data() { addHostileTextRows(); }
    // Each hostile row's text must be drawn as its own characters, with nothing dropped or read as
    // markup.
    void setLineSpaceEscapesTheText()
    {
        QFETCH(QString, hostile);
        QLabel label;
        // A fixed 15-point font, with the label sized to its text before it is grabbed.
        label.setFont(QFont(label.font().family(), 15));
        SvUDIDTools::setLineSpace(6, hostile, &label);
        label.adjustSize();
        VERIFY_NO_FAULT(lineDrawnFault(label.grab().toImage(), hostile, label.font(), label.width()));
    }

    // A right-aligned, word-wrapped label 300 wide, with three lines of text and some markup
    // characters in it.
    void setLineSpace()
    {
        QLabel label;
        label.setWordWrap(true);
        label.setAlignment(Qt::AlignRight);
        label.setFixedWidth(300);
        const QString text = QStringLiteral("第一行\n第二行  <b>x</b>\n第三行");

        SvUDIDTools::setLineSpace(0, text, &label);
        // The height at 300 wide, without and then with 12 points of spacing.
        const int plain = label.heightForWidth(300);
        SvUDIDTools::setLineSpace(12, text, &label);
        const int spaced = label.heightForWidth(300);
        // Two gaps between three lines, 12 points each (the last line may carry one too).
        QVERIFY2(spaced - plain >= 24 && spaced - plain <= 36,
                 qPrintable(QStringLiteral("%1 -> %2").arg(plain).arg(spaced)));
        // Setting the spacing keeps the label's alignment and word wrap.
        QCOMPARE(label.alignment(), Qt::AlignRight);
        QVERIFY(label.wordWrap());
        // The text's own characters are shown, not read as markup.
        QVERIFY(label.text().contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));

        // An empty text leaves the label as it was. A null label must simply be ignored.
        const QString before = label.text();
        SvUDIDTools::setLineSpace(5, QString(), &label);
        QCOMPARE(label.text(), before);
        SvUDIDTools::setLineSpace(5, text, nullptr);
    }
};

// The environment is prepared before QApplication is built.
int main(int argc, char *argv[])
{
    TestSupport::prepareEnvironment();
    // No session bus answers in the tests, so the secret store is unavailable; a short socket path
    // that nothing listens on makes every D-Bus call fail at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=/tmp/padsign-nobus-" + QByteArray::number(qint64(getpid())));
    // The bus address is set above before QApplication exists, so it is in place before any bus
    // connection is made; the process id keeps the socket path distinct for each test process.
    QApplication app(argc, argv);
    tst_SvUDIDToolsSessionScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SvUDIDToolsSessionScreens.moc"
