#include "common/LZNavigationController.h"
#include "common/UpdateAlert.h"
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "network/NetworkModel.h"
#include "network/VersionFile.h"
#include "platform/network/Reachability.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Window.h"
#include "support/ClientReplies.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTimer>

#include <limits>

using namespace TestSupport;
using Reply = HttpStandIn::Reply;

// Registers Reply as a metatype so it can serve as a QTest data column in newerBuildOnly_data.
Q_DECLARE_METATYPE(HttpStandIn::Reply)

namespace {

// Both scripting and request lookups use this one path, and init builds the client's URL from it
// too, so all three agree.
const QString kVersionPath =
    QStringLiteral("/padsign") + QLatin1String(DealershipReplies::kVersionFileSuffix);

// Every harness shares this model, so a setting a test changes stays in force until cleanup
// restores it.
NetworkModel *model()
{
    return NetworkModel::sharedNetworkModel();
}

// Puts the given fields under a top-level "debug" key. The "no debug" row shows that a "release"
// object alone gives no prompt.
Reply versionFile(const QJsonObject &debug)
{
    return Reply::json(QJsonObject{{QStringLiteral("debug"), debug}});
}

Reply newerBuild()
{
    // Code 13 is one above the running build's 12, so this reply makes the prompt appear.
    return versionFile({{QStringLiteral("iosversionCode"), 13}, {QStringLiteral("iosversionName"), "3.1"}});
}

// The update prompt showing in the window, or null.
UpdateAlert *shownPrompt(const AppHarness &app)
{
    // Looks at every UpdateAlert child of the window and returns the first visible one, so an
    // alert that exists but is hidden counts as no prompt.
    for (UpdateAlert *alert : app.window()->findChildren<UpdateAlert *>()) {
        if (alert->isVisible())
            return alert;
    }
    return nullptr;
}

// Generous: a launch on a busy machine takes its time; a wait ends as soon as its condition holds.
constexpr int kDeadlineMs = 20000;

// Waits until the launch's update check has ended, whatever its outcome, noting whether the overlay
// showed meanwhile. Its outcome (a prompt or none) is there by then.
[[nodiscard]] bool settle(const ClientReplies &checks, bool *overlay)
{
    // The condition is polled until it holds or the deadline passes. This lets overlay record any
    // moment the HUD was visible, not just its state at the end. It returns false on time-out,
    // which callers turn into a failure.
    return waitFor(
        [&] {
            *overlay = *overlay || hudVisible();
            // ended() counts finished checks whatever their outcome, so a drop, an error or a
            // time-out ends the wait just as a reply does.
            return checks.ended() > 0;
        },
        kDeadlineMs);
}

void setInterfaces(bool wired)
{
    // Wired puts back the interface list that the other tests rely on.
    if (wired) {
        useWiredNetwork();
        return;
    }
    // With an empty interface list, reachability sees no network interface at all.
    Reachability::sharedManager().setInterfaceSource([] { return QList<NetworkInterfaces::Interface>{}; },
                                                     50);
}

} // namespace

class tst_UpdateCheck : public QObject
{
    Q_OBJECT

    HttpStandIn server;

    [[nodiscard]] QUrl versionUrl() const { return QUrl(server.baseUrl() + kVersionPath); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(server.listen(QHostAddress(QStringLiteral("127.0.0.116"))),
                 qPrintable(server.errorString()));
        useWiredNetwork();
    }

    void init()
    {
        // Clearing scripts and recorded requests before each test means counts such as
        // requests().size() see only this test's launches.
        server.clearScripts();
        server.clearRequests();
        model()->setVersionFileUrl(versionUrl());
    }

    void cleanup()
    {
        // Lets go of any reply a test kept back, so a held connection does not carry over into the
        // next test.
        server.releaseHeld();
        // Undoes the per-test changes: a shortened or lengthened time-out, a cleared URL, and the
        // empty interface list.
        model()->setTimeoutInterval(NetworkModel::kTimeoutMs);
        model()->setVersionFileUrl(QUrl());
        setInterfaces(true);
        KQHUDDismiss();
    }

    void integerValue_data()
    {
        // "readable" says whether a value comes back at all; "integer" says what it is. Worked
        // cases: 12.9 becomes 12, "13b" reads its leading digits as 13, and "abc" and "" read as 0
        // yet still count as readable. Overflowing text or numbers clamp to the qint64 maximum,
        // and true reads as 1. Only null, an object or a missing value give nothing.
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("integer");
        QTest::newRow("number") << QJsonValue(13) << true << qint64(13);
        QTest::newRow("fraction dropped") << QJsonValue(12.9) << true << qint64(12);
        QTest::newRow("text") << QJsonValue("13") << true << qint64(13);
        QTest::newRow("text with blanks and sign") << QJsonValue("  +13") << true << qint64(13);
        QTest::newRow("negative text") << QJsonValue("-4") << true << qint64(-4);
        QTest::newRow("digits then letters") << QJsonValue("13b") << true << qint64(13);
        QTest::newRow("text without digits") << QJsonValue("abc") << true << qint64(0);
        QTest::newRow("empty text") << QJsonValue("") << true << qint64(0);
        QTest::newRow("text beyond 64 bits")
            << QJsonValue("99999999999999999999") << true << std::numeric_limits<qint64>::max();
        QTest::newRow("number beyond 64 bits")
            << QJsonValue(1e300) << true << std::numeric_limits<qint64>::max();
        QTest::newRow("true") << QJsonValue(true) << true << qint64(1);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << qint64(0);
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 13}}) << false << qint64(0);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false << qint64(0);
    }
    void integerValue()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);
        QFETCH(qint64, integer);
        const std::optional<qint64> read = VersionFile::integerValue(value);
        QCOMPARE(read.has_value(), readable);
        // The number is compared only when the value was readable, since otherwise the optional
        // holds none.
        if (readable)
            QCOMPARE(*read, integer);
    }

    // The running build is 12 (the build's default setting).
    void newerBuildOnly_data()
    {
        // Only the "13 as number" and "13 as text" rows show a prompt. An equal or lower code
        // (12.9 counts as 12), a missing or null code, or a "debug" that is absent or not an
        // object gives none. The same holds for a top level that is not an object, an empty or
        // malformed body, status 500, a non-JSON content type or a dropped connection.
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("shown");
        QTest::newRow("13 as number") << versionFile({{"iosversionCode", 13}}) << true;
        QTest::newRow("13 as text") << versionFile({{"iosversionCode", "13"}}) << true;
        QTest::newRow("12 as number") << versionFile({{"iosversionCode", 12}}) << false;
        QTest::newRow("12 as text") << versionFile({{"iosversionCode", "12"}}) << false;
        QTest::newRow("11") << versionFile({{"iosversionCode", 11}}) << false;
        QTest::newRow("12.9 is 12") << versionFile({{"iosversionCode", 12.9}}) << false;
        QTest::newRow("no code") << versionFile({{"iosversionName", "3.1"}}) << false;
        QTest::newRow("null code") << versionFile({{"iosversionCode", QJsonValue::Null}}) << false;
        QTest::newRow("no debug") << Reply::json(
                                         QJsonObject{{"release", QJsonObject{{"iosversionCode", 13}}}})
                                  << false;
        QTest::newRow("debug is text") << Reply::json(QJsonObject{{"debug", "13"}}) << false;
        QTest::newRow("debug is an array") << Reply::json(QJsonObject{{"debug", QJsonArray{13}}}) << false;
        QTest::newRow("not an object")
            << Reply::json(QJsonArray{QJsonObject{{"debug", QJsonObject{{"iosversionCode", 13}}}}}) << false;
        QTest::newRow("empty body") << Reply::raw("", "application/json") << false;
        QTest::newRow("not JSON") << Reply::raw("{\"debug\": {\"iosversionCode\": 13", "text/plain") << false;
        QTest::newRow("status 500") << Reply::json(
                                           QJsonObject{{"debug", QJsonObject{{"iosversionCode", 13}}}}, 500)
                                    << false;
        QTest::newRow("content type not accepted")
            << Reply::raw(R"({"debug":{"iosversionCode":13}})", "application/xml") << false;
        QTest::newRow("connection dropped") << Reply::dropped() << false;
    }
    void newerBuildOnly()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, shown);
        server.script(kVersionPath, reply);
        // Made before the harness, so it counts the check that this launch starts.
        const ClientReplies checks(kVersionPath);
        AppHarness app;
        bool overlay = false;
        // Waiting for the check to end first means that a "false" row cannot pass merely because
        // the reply has not arrived yet.
        QVERIFY(settle(checks, &overlay));
        // The client sends a GET once more when the connection closes without an answer.
        QVERIFY(!server.requests(kVersionPath).isEmpty());
        // A null pointer means no prompt, so comparing against nullptr turns the outcome into the
        // row's expected bool.
        QCOMPARE(shownPrompt(app) != nullptr, shown);
        // The check is silent: no overlay, no message.
        QVERIFY(!overlay);
        // overlay covers the time while the check ran; this line covers the state after it.
        QVERIFY(!hudVisible());
    }

    void forcedFlag_data()
    {
        // Only 1, given as a number or as the text "1", forces the update; 0 and 2 do not. The
        // "missing" row leaves the key out of the object entirely.
        QTest::addColumn<QJsonValue>("iosForced");
        QTest::addColumn<bool>("forced");
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("1 as text") << QJsonValue("1") << true;
        QTest::newRow("0") << QJsonValue(0) << false;
        QTest::newRow("2") << QJsonValue(2) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void forcedFlag()
    {
        QFETCH(QJsonValue, iosForced);
        QFETCH(bool, forced);
        QJsonObject debug{{"iosversionCode", 13}};
        if (!iosForced.isUndefined())
            debug.insert(QStringLiteral("iosForced"), iosForced);
        server.script(kVersionPath, versionFile(debug));
        AppHarness app;
        QVERIFY(waitFor([&] { return shownPrompt(app) != nullptr; }, kDeadlineMs));
        UpdateAlert *alert = shownPrompt(app);
        // The alert animates in, so the visibility of its button and label is read only once
        // isPopping() is false.
        QVERIFY(waitFor([&] { return !alert->isPopping(); }, kDeadlineMs));
        // A forced prompt hides deletebtn and shows mustlab; an optional prompt does the reverse.
        QCOMPARE(alert->mustto(), forced);
        QCOMPARE(alert->deletebtn()->isVisible(), !forced);
        QCOMPARE(alert->mustlab()->isVisible(), forced);
    }

    void promptContent_data()
    {
        // version is the versionlab text, lines is the number of QLabel children in centerview,
        // and link is ipaurl. A numeric name of 3.1 still shows as "3.1". A name, note or URL that
        // is not text gives empty text, no labels and an empty link, just as if it were absent.
        QTest::addColumn<QJsonObject>("debug");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("link");
        QTest::newRow("all given") << QJsonObject{{"iosversionCode", "13"},
                                                  {"iosversionName", "3.1"},
                                                  {"iosversionNote", "一；二；三；四；五；六"},
                                                  {"iosUrl", "https://example.com/padsign"}}
                                   << QStringLiteral("3.1") << 5
                                   << QStringLiteral("https://example.com/padsign");
        QTest::newRow("none given") << QJsonObject{{"iosversionCode", 13}} << QString() << 0 << QString();
        QTest::newRow("name as number") << QJsonObject{{"iosversionCode", 13}, {"iosversionName", 3.1}}
                                        << QStringLiteral("3.1") << 0 << QString();
        QTest::newRow("parts that are not text") << QJsonObject{{"iosversionCode", 13},
                                                                {"iosversionName", QJsonObject{{"a", 1}}},
                                                                {"iosversionNote", QJsonArray{"一", "二"}},
                                                                {"iosUrl", QJsonValue::Null}}
                                                 << QString() << 0 << QString();
    }
    void promptContent()
    {
        QFETCH(QJsonObject, debug);
        QFETCH(QString, version);
        QFETCH(int, lines);
        QFETCH(QString, link);
        server.script(kVersionPath, versionFile(debug));
        AppHarness app;
        QVERIFY(waitFor([&] { return shownPrompt(app) != nullptr; }, kDeadlineMs));
        UpdateAlert *alert = shownPrompt(app);
        QCOMPARE(alert->versionlab()->text(), version);
        QCOMPARE(alert->centerview()->findChildren<QLabel *>().size(), lines);
        QCOMPARE(alert->ipaurl(), link);
    }

    void requestAfterLaunch()
    {
        server.script(kVersionPath, newerBuild());
        // The timer starts before the harness, so the elapsed time spans the whole launch.
        QElapsedTimer launch;
        launch.start();
        AppHarness app;
        QVERIFY(waitFor([&] { return !server.requests(kVersionPath).isEmpty(); }, kDeadlineMs));
        const qint64 arrived = launch.elapsed();
        // 0.3 s after the home screen shows, which is part of the launch: never sooner.
        QVERIFY2(arrived >= 290, qPrintable(QString::number(arrived)));
        // The home screen's "advisorEntry" is already visible when the request lands.
        QVERIFY(find(app.window(), "advisorEntry")->isVisible());

        const HttpStandIn::Request request = server.requests(kVersionPath).first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.header("app-version"), QByteArray("3.0"));
        // Sends "12", the running build's code that newerBuildOnly compares against.
        QCOMPARE(request.header("versioncode"), QByteArray("12"));
        QCOMPARE(request.header("enc"), QByteArray("true"));
        QCOMPARE(request.header("device"), QByteArray("ios"));
        // Never answered from a cache.
        QCOMPARE(request.header("cache-control"), QByteArray("no-cache"));
        QVERIFY(waitFor([&] { return shownPrompt(app) != nullptr; }, kDeadlineMs));
        // The prompt lies over the home screen, on the window above the root screen.
        QCOMPARE(shownPrompt(app)->parentWidget(), static_cast<QWidget *>(app.window()));
        QVERIFY(app.window()->isKeptOnTop(shownPrompt(app)));
    }

    void everyLaunchAsksTheServer()
    {
        // Code 12 equals the running build, so no prompt appears and only the request count
        // matters.
        server.script(kVersionPath, versionFile({{"iosversionCode", 12}}));
        // Each harness is destroyed at the end of its pass. The second launch must raise the count
        // to exactly 2, so one launch's result does not stop the next from asking.
        for (int launch = 1; launch <= 2; ++launch) {
            AppHarness app;
            QVERIFY(waitFor([&] { return server.requests(kVersionPath).size() == launch; }, kDeadlineMs));
        }
    }

    void noOverlayWhileItRuns()
    {
        // The answer leaves only once the test has looked while the check runs.
        server.script(kVersionPath, newerBuild().held());
        AppHarness app;
        bool overlay = false;
        QVERIFY(waitFor(
            [&] {
                overlay = overlay || hudVisible();
                // A held count of 1 means the request has arrived and its answer is waiting, so
                // the check is still running.
                return server.heldCount() == 1;
            },
            kDeadlineMs));
        // Gives the application a chance to show an overlay, and takes one more look, before the
        // answer is let go.
        QCoreApplication::processEvents();
        overlay = overlay || hudVisible();
        // From here the overlay is watched until the prompt appears.
        server.releaseHeld();
        QVERIFY(waitFor(
            [&] {
                overlay = overlay || hudVisible();
                return shownPrompt(app) != nullptr;
            },
            kDeadlineMs));
        QVERIFY(!overlay);
    }

    void reachabilityIsNotConsulted()
    {
        // With no interfaces the device looks offline, yet the test still expects the prompt.
        setInterfaces(false);
        server.script(kVersionPath, newerBuild());
        AppHarness app;
        // The prompt is checked only after networkStats reaches 0 with the empty interface list in
        // place.
        QVERIFY(waitFor([] { return model()->networkStats() == 0; }, kDeadlineMs));
        QVERIFY(waitFor([&] { return shownPrompt(app) != nullptr; }, kDeadlineMs));
        QVERIFY(!hudVisible());
    }

    void noNetworkAtLaunch()
    {
        // Offline, and nothing answers at the address.
        setInterfaces(false);
        // The second server takes an address and is then closed at once, so the URL points where
        // nothing listens and the connection fails.
        HttpStandIn gone;
        QVERIFY(gone.listen(QHostAddress(QStringLiteral("127.0.0.116"))));
        const QUrl unreachable(gone.baseUrl() + kVersionPath);
        gone.close();
        model()->setVersionFileUrl(unreachable);
        const ClientReplies checks(kVersionPath);
        AppHarness app;
        bool overlay = false;
        QVERIFY(waitFor(
            [&] {
                overlay = overlay || hudVisible();
                return model()->networkStats() == 0;
            },
            kDeadlineMs));
        // After the model has taken in the offline state, the check must still end with no overlay
        // and no prompt.
        QVERIFY(settle(checks, &overlay));
        QVERIFY(!overlay);
        QVERIFY(!shownPrompt(app));
    }

    void replyAfterTheTimeout()
    {
        // The answer is kept back: only the time-out can end the check. It leaves afterwards.
        model()->setTimeoutInterval(300);
        server.script(kVersionPath, newerBuild().held());
        const ClientReplies checks(kVersionPath);
        // Falls due well after the time-out, counted from a later moment: the loop runs timers in the
        // order they fall due, however late, so the check must have ended by the time this one runs.
        const QObject context;
        bool looked = false;
        bool endedBefore = false;
        connect(&server, &HttpStandIn::requestReceived, &context, [&] {
            QTimer::singleShot(3000, Qt::PreciseTimer, &context, [&] {
                endedBefore = checks.ended() > 0;
                looked = true;
            });
        });
        AppHarness app;
        bool overlay = false;
        QVERIFY(waitFor(
            [&] {
                overlay = overlay || hudVisible();
                return looked;
            },
            kDeadlineMs));
        // The check was already over when the timer fired, so the time-out ended it and not the
        // held answer.
        QVERIFY(endedBefore);
        server.releaseHeld();
        // Delivers the late answer; since its check has ended, no prompt may follow.
        QCoreApplication::processEvents();
        QVERIFY(!shownPrompt(app));
        QVERIFY(!overlay);
        QVERIFY(!hudVisible());
    }

    void replyAfterTheApplicationIsGone()
    {
        // The answer is kept back until the first launch has gone: its check ends with it, not by a
        // time-out, which is set out of reach.
        model()->setTimeoutInterval(3600 * 1000);
        server.script(kVersionPath, newerBuild().held());
        const ClientReplies checks(kVersionPath);
        int offers = 0;
        const QObject context;
        // Counts updateFound emissions; context limits the connection to this test.
        connect(model(), &NetworkModel::updateFound, &context, [&offers] { ++offers; });
        {
            // The harness is destroyed at the end of this block while its answer is still held.
            AppHarness first;
            QVERIFY(waitFor([&] { return server.heldCount() == 1; }, kDeadlineMs));
        }
        // The check ends because its launch went away; the hour-long time-out cannot have fired.
        QVERIFY(waitFor([&] { return checks.ended() == 1; }, kDeadlineMs));
        // The next launch reads nothing; the first launch's answer arrives meanwhile.
        model()->setVersionFileUrl(QUrl());
        AppHarness second;
        // The first launch's answer is released only now, while the second launch is running.
        server.releaseHeld();
        QCoreApplication::processEvents();
        QVERIFY(!shownPrompt(second));
        // The late answer neither prompts the second launch nor emits updateFound.
        QCOMPARE(offers, 0);
    }

    void standInPublishesANewerBuild_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::newRow("optional") << false;
        QTest::newRow("forced") << true;
    }
    void standInPublishesANewerBuild()
    {
        // What `padsign-devserver --update optional|forced` publishes.
        QFETCH(bool, forced);
        const QJsonObject published = server.replies().versionInfo();
        server.replies().publishNewerBuild(forced);
        AppHarness app;
        const bool shown = waitFor([&] { return shownPrompt(app) != nullptr; }, kDeadlineMs);
        server.replies().setVersionInfo(published);
        QVERIFY(shown);
        UpdateAlert *alert = shownPrompt(app);
        QCOMPARE(alert->mustto(), forced);
        QCOMPARE(alert->versionlab()->text(), QStringLiteral("3.1"));
        QCOMPARE(alert->centerview()->findChildren<QLabel *>().size(), 5);
        QCOMPARE(alert->ipaurl(), server.baseUrl() + QLatin1String(DealershipReplies::kDownloadPath));
    }

    void standInDefaultIsNotNewer()
    {
        // The stand-in's own version file names the running build: no prompt.
        const ClientReplies checks(kVersionPath);
        AppHarness app;
        bool overlay = false;
        QVERIFY(settle(checks, &overlay));
        QCOMPARE(server.requests(kVersionPath).size(), 1);
        QVERIFY(!shownPrompt(app));
    }
};

PADSIGN_TEST_MAIN(tst_UpdateCheck)
#include "tst_UpdateCheck.moc"
