/*
 * Checks LZNavigationController and its parts as the launched app sets them up. That covers the
 * bar's look and how it follows palette changes, the bottom-bar flag on pushed screens, edge-swipe
 * pops, appearance callbacks around animated pushes and pops, and release of screens on pop to
 * root, plus EdgeSwipeRecognizer on its own. LifecycleScreen is the screen pushed throughout; it
 * records its callbacks so their order can be compared. Swipe tests wait until the controller
 * stops transitioning before counting screens, since a pop or snap back finishes after the input
 * ends.
 */
#include "base/KQViewController.h"
#include "common/LZNavigationController.h"
#include "platform/input/EdgeSwipeRecognizer.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/Window.h"
#include "support/TestSupport.h"
#include "support/TimedInput.h"

#include <QLabel>
#include <QScopeGuard>

using namespace TestSupport;

namespace {

// Appends each appearance callback's name to events in the order the controller calls them,
// ignoring the animated flag.
class LifecycleScreen final : public KQViewController
{
public:
    using KQViewController::KQViewController;
    QStringList events;
    void viewWillAppear(bool) override { events << "willAppear"; }
    void viewDidAppear(bool) override { events << "didAppear"; }
    void viewWillDisappear(bool) override { events << "willDisappear"; }
    void viewDidDisappear(bool) override { events << "didDisappear"; }
};

} // namespace

class tst_LZNavigationController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Checks the shared bar appearance that the app installs at launch.
    void barLook()
    {
        AppHarness app;
        const NavigationBar::Appearance &look = NavigationBar::appearance();
        QVERIFY(!look.translucent);
        QCOMPARE(look.tintColor, QColor(51, 51, 51));
        QCOMPARE(look.barTintColor.resolved(), QColor("#FFFFFF"));
        QCOMPARE(look.titleColor.resolved(), QColor("#333333"));
        // The title font was made after font scaling: 18 design units on a 768-wide pad.
        QVERIFY(qAbs(Font::pointSize(look.titleFont) - 18.0) < 0.01);
    }

    // The bar and its title follow the appearance while the application runs: dark and back.
    void barFollowsTheAppearance()
    {
        AppHarness app;
        const QPalette saved = QGuiApplication::palette();
        // The palette is application-wide, so it is saved and put back by a scope guard. The guard
        // also runs when a check returns early, which keeps the dark palette out of later tests.
        const auto restore = qScopeGuard([&] { QGuiApplication::setPalette(saved); });
        LZNavigationController *nav = app.navigation();
        auto screen = ViewController::make<LifecycleScreen>();
        screen->navigationItem()->setTitle(QStringLiteral("工单"));
        // A pushed screen with a title and a shown bar gives a title label to read and a bar to
        // sample.
        nav->pushViewController(screen, false);
        nav->setNavigationBarHidden(false, false);
        auto *bar = find<NavigationBar>(app.window(), QStringLiteral("navigationBar"));
        QVERIFY(bar && bar->isVisible());
        // What shows: the bar's colour beside the title, and the title's text colour.
        auto barColour = [bar] { return bar->grab().toImage().pixelColor(4, bar->height() / 2); };
        auto titleColour = [bar] { return bar->titleLabel()->palette().color(QPalette::WindowText); };

        QPalette light;
        light.setColor(QPalette::Window, Qt::white);
        light.setColor(QPalette::WindowText, Qt::black);
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, Qt::white);
        const struct
        {
            QPalette palette;
            QColor bar;
            QColor title;
        } looks[] = {{light, QColor("#FFFFFF"), QColor("#333333")},
                     {dark, QColor("#000000"), QColor("#FFFFFF")},
                     {light, QColor("#FFFFFF"), QColor("#333333")}};
        // Light, dark, then light again: the last step checks that leaving dark restores the first
        // colours. Each change must show within a second.
        for (const auto &look : looks) {
            QGuiApplication::setPalette(look.palette);
            QVERIFY(waitFor([&] { return barColour() == look.bar && titleColour() == look.title; }, 1000));
        }
    }

    void hidesBottomBarOnEveryPushButTheRoot()
    {
        AppHarness app;
        LZNavigationController *nav = app.navigation();
        // The root screen starts without the flag, and a newly made screen gets it only when
        // pushed.
        QVERIFY(!nav->viewControllers().first()->hidesBottomBarWhenPushed());
        auto pushed = ViewController::make<LifecycleScreen>();
        QVERIFY(!pushed->hidesBottomBarWhenPushed());
        nav->pushViewController(pushed, false);
        QVERIFY(pushed->hidesBottomBarWhenPushed());
    }

    void swipeFromTheLeftEdge_data()
    {
        QTest::addColumn<bool>("pushFirst");
        QTest::addColumn<qreal>("startX");
        QTest::addColumn<int>("expectedDepth");
        QTest::newRow("root screen: nothing happens") << false << 5.0 << 1;
        QTest::newRow("pushed screen: pops") << true << 5.0 << 1;
        QTest::newRow("pushed screen, start away from the edge: stays") << true << 200.0 << 2;
    }
    // Drags 500 points to the right from startX at mid-height in 12 steps. Only the row starting
    // at 5 on a pushed screen pops; the root has nothing to pop, so its depth stays 1.
    void swipeFromTheLeftEdge()
    {
        QFETCH(bool, pushFirst);
        QFETCH(qreal, startX);
        QFETCH(int, expectedDepth);
        AppHarness app;
        LZNavigationController *nav = app.navigation();
        if (pushFirst) {
            nav->pushViewController(ViewController::make<LifecycleScreen>(), false);
            nav->setNavigationBarHidden(false, false);
        }
        ViewController *top = nav->topViewController();
        const qreal y = top->height() / 2.0;
        drag(top, QPointF(startX, y), QPointF(startX + 500, y), 12, 20);
        QVERIFY(waitFor([&] { return !nav->isTransitioning(); }));
        QCOMPARE(nav->viewControllers().size(), qsizetype(expectedDepth));
        // The controller is expected to allow its gesture only while there is a screen to pop back
        // to.
        QCOMPARE(nav->gestureRecognizerShouldBegin(), expectedDepth > 1);
        // Whether it popped or snapped back, the top screen must end flush at x 0.
        QCOMPARE(frameIn(nav->topViewController()).x(), 0.0);
    }

    // A short swipe from the edge pops when it is quick, by the times its events carry, however late a
    // busy loop handles them: the loop is held up stallMs before each event after the press.
    void swipeTimedByTheEvents_data()
    {
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("expectedDepth");
        QTest::newRow("quick flick") << 10 << 0 << 1;
        QTest::newRow("quick flick handled late") << 10 << 150 << 1;
        QTest::newRow("slow drag handled at once") << 200 << 0 << 2;
    }
    void swipeTimedByTheEvents()
    {
        QFETCH(int, stepMs);
        QFETCH(int, stallMs);
        QFETCH(int, expectedDepth);
        AppHarness app;
        LZNavigationController *nav = app.navigation();
        nav->pushViewController(ViewController::make<LifecycleScreen>(), false);
        const qreal y = nav->height() / 2.0;
        // 120 points in all, well short of a third of the width: only its speed can pop. Positions
        // are the navigation's own, which the screen under the finger moves in.
        TimedMouse mouse(nav);
        // Moves go to 35, 65 and 95, with the release at 125, stamped i x stepMs. That is 40 ms
        // for the flick and 800 ms for the slow drag. With 150 ms stalls the flick takes over 600
        // ms of real time, yet it is expected to pop because only the stamped times count.
        mouse.press({5, y}, 0);
        for (int i = 1; i <= 4; ++i) {
            stallLoop(stallMs);
            if (i < 4)
                mouse.move({5.0 + 30 * i, y}, stepMs * i);
            else
                mouse.release({5.0 + 30 * i, y}, stepMs * i);
        }
        // The long timeout covers the real time the stalled rows spend in stallLoop.
        QVERIFY(waitFor([&] { return !nav->isTransitioning(); }, 30000));
        QCOMPARE(nav->viewControllers().size(), qsizetype(expectedDepth));
        QCOMPARE(frameIn(nav->topViewController()).x(), 0.0);
    }

    void animatedPushAndPopRunTheLifecycleInOrder()
    {
        AppHarness app;
        LZNavigationController *nav = app.navigation();
        auto first = ViewController::make<LifecycleScreen>();
        auto second = ViewController::make<LifecycleScreen>();
        nav->pushViewController(first, false);
        // The non-animated push already ran first's appear callbacks; clearing them leaves only
        // what the next push causes.
        first->events.clear();

        nav->pushViewController(second, true);
        // An animated push is still running when the call returns, with only willAppear delivered;
        // didAppear waits for the end.
        QVERIFY(nav->isTransitioning());
        QCOMPARE(second->events, QStringList({"willAppear"}));
        QVERIFY(waitFor([&] { return !nav->isTransitioning(); }));
        QCOMPARE(second->events, QStringList({"willAppear", "didAppear"}));
        QCOMPARE(first->events, QStringList({"willDisappear", "didDisappear"}));
        QVERIFY(!first->isVisible());

        nav->popViewControllerAnimated(true);
        QVERIFY(waitFor([&] { return !nav->isTransitioning(); }));
        // mid(2) skips the two entries each screen gained from the push.
        QCOMPARE(second->events.mid(2), QStringList({"willDisappear", "didDisappear"}));
        QCOMPARE(first->events.mid(2), QStringList({"willAppear", "didAppear"}));
        QVERIFY(first->isVisible());
        // A popped screen no longer has a navigation controller.
        QCOMPARE(second->navigationController(), nullptr);
    }

    void popToRootReleasesEveryScreenAbove()
    {
        AppHarness app;
        LZNavigationController *nav = app.navigation();
        std::weak_ptr<ViewController> watched;
        {
            auto a = ViewController::make<LifecycleScreen>();
            watched = a;
            nav->pushViewController(a, false);
            nav->pushViewController(ViewController::make<LifecycleScreen>(), false);
        }
        // After the block the test holds only a weak pointer. popToRoot returns the two screens it
        // removed, and the test expects that once this returned list is dropped, nothing holds the
        // first screen.
        QCOMPARE(nav->popToRootViewControllerAnimated(false).size(), 2);
        QCOMPARE(nav->viewControllers().size(), 1);
        QVERIFY(watched.expired());
    }

    void edgeSwipeRecognizer_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<int>("liftAfterMs"); // -1: the lift is the last step; else in place, that much later
        QTest::addColumn<bool>("completes");
        QTest::newRow("long slow drag from the edge")
            << QPointF(3, 300) << QPointF(400, 300) << 2000 << -1 << true;
        QTest::newRow("short slow drag") << QPointF(3, 300) << QPointF(100, 300) << 2000 << -1 << false;
        // The flick covers 117 points in 100 ms and completes, while the 97-point drag over 2000
        // ms does not. Resting 300 ms before lifting is expected to cancel the flick, while a lift
        // 0 ms after the last move keeps it.
        QTest::newRow("short fast flick") << QPointF(3, 300) << QPointF(120, 300) << 100 << -1 << true;
        QTest::newRow("outside the edge band") << QPointF(40, 300) << QPointF(600, 300) << 300 << -1 << false;
        QTest::newRow("vertical drag") << QPointF(3, 300) << QPointF(10, 700) << 300 << -1 << false;
        QTest::newRow("fast flick lifted where it last moved")
            << QPointF(3, 300) << QPointF(120, 300) << 100 << 0 << true;
        QTest::newRow("fast flick that rested before the lift")
            << QPointF(3, 300) << QPointF(120, 300) << 100 << 300 << false;
    }
    void edgeSwipeRecognizer()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(int, durationMs);
        QFETCH(int, liftAfterMs);
        QFETCH(bool, completes);
        EdgeSwipeRecognizer recognizer;
        recognizer.press(start, 0);
        const int steps = 10;
        // With liftAfterMs -1 only nine moves are sent, and the release at end at durationMs is
        // the tenth step. Otherwise all ten moves reach end, and the release repeats that point
        // liftAfterMs later.
        const int lastMove = liftAfterMs < 0 ? steps - 1 : steps;
        for (int i = 1; i <= lastMove; ++i)
            recognizer.move(start + (end - start) * (qreal(i) / steps), durationMs * i / steps);
        // 768 is passed to release as the width the gesture is measured against.
        QCOMPARE(recognizer.release(end, durationMs + qMax(0, liftAfterMs), 768), completes);
    }
};

PADSIGN_TEST_MAIN(tst_LZNavigationController)
#include "tst_LZNavigationController.moc"
