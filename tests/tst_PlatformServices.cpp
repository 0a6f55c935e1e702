/*
 * Exercises the platform services. Dispatch runs delayed and cross-thread calls. The shared
 * NotificationCenter keeps name-keyed observers, and UserDefaults persists settings. Paths points
 * at a sandboxed documents folder, and Lifecycle posts background and active notifications.
 * Observers are tied to an owner QObject and dropped when it is destroyed. Lifecycle notifications
 * come both when the state is set directly and when the key window is minimised and restored.
 * Delayed, cross-thread and window-system results arrive only later, so the tests wait on them
 * with waitFor.
 */
#include "platform/system/Dispatch.h"
#include "platform/system/Lifecycle.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/Paths.h"
#include "platform/system/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "support/TestSupport.h"

#include <QSettings>
#include <QThread>

#include <atomic>

using namespace TestSupport;

class tst_PlatformServices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void delayedStepsSkipAContextThatIsGone()
    {
        // The kept context adds 1 and the dropped one 10, so the final value tells which steps
        // ran.
        int ran = 0;
        auto kept = std::make_unique<QObject>();
        auto dropped = std::make_unique<QObject>();
        bool later = false;
        Dispatch::after(30, kept.get(), [&] { ran += 1; });
        Dispatch::after(30, dropped.get(), [&] { ran += 10; });
        // Due after both: once it has run, so would the other two have.
        Dispatch::after(60, kept.get(), [&] { later = true; });
        // The dropped context is destroyed before its 30 ms step falls due, so that step must be
        // skipped.
        dropped.reset();
        QVERIFY(waitFor([&] { return later; }, 10000));
        // 1 means only the kept context's step ran; 11 would mean the dropped one's ran too.
        QCOMPARE(ran, 1);
    }

    void backgroundCallsReachTheMainThreadInOrder()
    {
        QStringList order;
        // Atomic because the background task sets it while the main thread reads it in waitFor.
        std::atomic<bool> done = false;
        Dispatch::background([&] {
            for (int i = 0; i < 50; ++i)
                Dispatch::main([&order, i] {
                    // A failing QVERIFY here returns only from the lambda, but the failure is
                    // still recorded for the test.
                    QVERIFY(Dispatch::isMainThread());
                    order << QString::number(i);
                });
            done = true;
        });
        // Both conditions are needed: done is set once the 50 calls are queued, not once they have
        // run.
        QVERIFY(waitFor([&] { return done && order.size() == 50; }));
        // The calls must arrive in the order they were posted from the background.
        for (int i = 0; i < 50; ++i)
            QCOMPARE(order.at(i), QString::number(i));
    }

    void observersAreDroppedWithTheirOwner()
    {
        // The default center is shared by the whole process, so the test removes or destroys every
        // owner it registers.
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QStringList seen;
        auto owner = std::make_unique<QObject>();
        QObject other;
        // Two owners watch the same name, and one of them a second name too, so removal by owner
        // can be told from removal by name.
        center.addObserver(owner.get(), "updatepdfui", [&](const Notification &n) { seen << "owner:" + n.name; });
        center.addObserver(&other, "updatepdfui", [&](const Notification &n) { seen << "other:" + n.name; });
        center.addObserver(&other, "updatehtml", [&](const Notification &n) { seen << "other:" + n.name; });
        center.post("updatepdfui");
        // Posting reaches observers of that name only, in the order they were added.
        QCOMPARE(seen, QStringList({"owner:updatepdfui", "other:updatepdfui"}));
        // Destroying the owner alone must drop its observer, with no removeObserver call.
        owner.reset();
        seen.clear();
        center.post("updatepdfui");
        // A name nobody observes reaches no one.
        center.post("unknown");
        QCOMPARE(seen, QStringList({"other:updatepdfui"}));
        // Removing by owner and name keeps that owner's observers of other names.
        center.removeObserver(&other, "updatepdfui");
        seen.clear();
        center.post("updatepdfui");
        center.post("updatehtml");
        QCOMPARE(seen, QStringList({"other:updatehtml"}));
        // Removing by owner alone drops the rest before other goes out of scope.
        center.removeObserver(&other);
    }

    void userDefaultsAreOnDiskAfterSynchronize()
    {
        UserDefaults &defaults = UserDefaults::standard();
        // The value comes first and the key second.
        defaults.setObject(QStringLiteral("10.0.0.8:81"), QStringLiteral("socketaddress"));
        // synchronize writes the values to the file, so a separate QSettings on the same file sees
        // them.
        defaults.synchronize();
        // Another reader of the same file, as a second process would be.
        QSettings reader(defaults.fileName(), QSettings::IniFormat);
        QCOMPARE(reader.value("socketaddress").toString(), QStringLiteral("10.0.0.8:81"));
        // The settings file lies under the test's sandbox path.
        QVERIFY(defaults.fileName().startsWith(sandboxPath()));
        // A key never set reads as a null QString.
        QCOMPARE(defaults.stringForKey(QStringLiteral("absent")), QString());
    }

    void documentsFolderExists()
    {
        const QString documents = Paths::documents();
        QVERIFY(documents.endsWith(QStringLiteral("/Documents")));
        // The folder must exist on disk, not just be named.
        QVERIFY(QFileInfo(documents).isDir());
        QVERIFY(documents.startsWith(sandboxPath()));
    }

    void lifecycleChangesArePostedOnce()
    {
        QStringList seen;
        QObject owner;
        // One owner watches both notifications; it is destroyed at the end of the test, which
        // drops both observers.
        for (const QString &name : {UIApplicationDidEnterBackgroundNotification, UIApplicationDidBecomeActiveNotification})
            NotificationCenter::defaultCenter().addObserver(&owner, name, [&](const Notification &n) { seen << n.name; });
        Lifecycle::setInBackground(true);
        // A second call with the same state posts nothing, so each change is seen once.
        Lifecycle::setInBackground(true);
        Lifecycle::setInBackground(false);
        QCOMPARE(seen, QStringList({UIApplicationDidEnterBackgroundNotification, UIApplicationDidBecomeActiveNotification}));

        // Minimising the key window sends the application to the background.
        seen.clear();
        // A real window is shown, so the background notification must come from the window's own
        // state change.
        Window window;
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMinimized();
        // The change arrives through the window system, so the test waits for it instead of
        // checking at once.
        QVERIFY(waitFor([&] { return !seen.isEmpty(); }, 10000));
        QCOMPARE(seen.first(), UIApplicationDidEnterBackgroundNotification);
        window.showNormal();
        // Restoring the window adds the active notification as the second entry.
        QVERIFY(waitFor([&] { return seen.size() == 2; }, 10000));
        QCOMPARE(seen.last(), UIApplicationDidBecomeActiveNotification);
    }
};

PADSIGN_TEST_MAIN(tst_PlatformServices)
#include "tst_PlatformServices.moc"
