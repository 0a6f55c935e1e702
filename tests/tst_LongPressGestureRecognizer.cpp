#include "platform/input/LongPressGestureRecognizer.h"
#include "platform/widgets/Button.h"
#include "support/TestSupport.h"
#include "support/TimedInput.h"

#include <QElapsedTimer>
#include <QPointingDevice>
#include <QSignalSpy>

#include <memory>

using namespace TestSupport;

// One input step fed to the recogniser's logic.
struct Step
{
    enum Kind
    {
        Press,
        Move,
        Release,
        Elapse,
        Cancel
    } kind;
    qint64 timeMs;
    QPointF position;
};
Q_DECLARE_METATYPE(QList<Step>)

using States = QList<GestureRecognizer::State>;

namespace {

constexpr qint64 kMinimum = 700;

// A shown window with a view over its whole area that carries the recogniser; the reports are
// collected as states.
struct Host
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *view = new QWidget(window.get());
    LongPressGestureRecognizer *recognizer = nullptr;
    States reports;

    Host()
    {
        window->resize(300, 300);
        view->setGeometry(0, 0, 300, 300);
        recognizer = new LongPressGestureRecognizer(view);
        recognizer->setMinimumPressDuration(kMinimum);
        QObject::connect(recognizer, &GestureRecognizer::action, window.get(),
                         [this] { reports.append(recognizer->state()); });
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
    }
};

} // namespace

class tst_LongPressGestureRecognizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void logic_data()
    {
        using S = GestureRecognizer::State;
        const QPointF p(100, 100);
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<States>("expected");
        QTest::newRow("released before the minimum")
            << QList<Step>{{Step::Press, 0, p}, {Step::Elapse, 699, p}, {Step::Release, 699, p}} << States{};
        QTest::newRow("held exactly the minimum")
            << QList<Step>{{Step::Press, 0, p}, {Step::Elapse, 700, p}, {Step::Release, 900, p}}
            << States{S::Began, S::Ended};
        QTest::newRow("released after the minimum before the clock ticked")
            << QList<Step>{{Step::Press, 0, p}, {Step::Release, 750, p}} << States{S::Began, S::Ended};
        QTest::newRow("held long: begins once however often the clock ticks")
            << QList<Step>{{Step::Press, 0, p},
                           {Step::Elapse, 700, p},
                           {Step::Elapse, 1400, p},
                           {Step::Elapse, 5000, p},
                           {Step::Release, 5000, p}}
            << States{S::Began, S::Ended};
        QTest::newRow("small wobble before the minimum still begins")
            << QList<Step>{{Step::Press, 0, p}, {Step::Move, 300, p + QPointF(6, 8)}, {Step::Elapse, 700, p}}
            << States{S::Began};
        QTest::newRow("moved too far before the minimum")
            << QList<Step>{{Step::Press, 0, p},
                           {Step::Move, 300, p + QPointF(11, 0)},
                           {Step::Elapse, 700, p},
                           {Step::Release, 800, p}}
            << States{};
        QTest::newRow("moving after it began reports changes")
            << QList<Step>{{Step::Press, 0, p},
                           {Step::Elapse, 700, p},
                           {Step::Move, 800, p + QPointF(40, 0)},
                           {Step::Release, 900, p + QPointF(40, 0)}}
            << States{S::Began, S::Changed, S::Ended};
        QTest::newRow("cancelled before the minimum")
            << QList<Step>{{Step::Press, 0, p}, {Step::Cancel, 300, p}, {Step::Elapse, 800, p}} << States{};
        QTest::newRow("two long presses begin twice")
            << QList<Step>{{Step::Press, 0, p},    {Step::Elapse, 700, p},  {Step::Release, 800, p},
                           {Step::Press, 1000, p}, {Step::Elapse, 1700, p}, {Step::Release, 1800, p}}
            << States{S::Began, S::Ended, S::Began, S::Ended};
        QTest::newRow("clock without a press")
            << QList<Step>{{Step::Elapse, 5000, p}, {Step::Release, 5000, p}} << States{};
    }
    void logic()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(States, expected);
        QWidget view;
        LongPressGestureRecognizer recognizer(&view);
        recognizer.setMinimumPressDuration(kMinimum);
        States reports;
        connect(&recognizer, &GestureRecognizer::action, &view, [&] { reports.append(recognizer.state()); });
        for (const Step &step : steps) {
            switch (step.kind) {
            case Step::Press:
                recognizer.press(step.position, step.timeMs);
                break;
            case Step::Move:
                recognizer.move(step.position, step.timeMs);
                break;
            case Step::Release:
                recognizer.release(step.position, step.timeMs);
                break;
            case Step::Elapse:
                recognizer.elapse(step.timeMs);
                break;
            case Step::Cancel:
                recognizer.cancel();
                break;
            }
        }
        QCOMPARE(reports, expected);
    }

    // The real clock and real input: the press must still be down when the time has passed. The loop
    // runs while the press is held for holdMs (a busy machine may let it run longer), then the release
    // comes holdMs after the press by its time. The gesture never begins before the minimum.
    void mouseHeld_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("began");
        QTest::newRow("short click") << 100 << 0;
        QTest::newRow("held 0.5 s") << 500 << 0;
        QTest::newRow("held 1.2 s") << 1200 << 1;
    }
    void mouseHeld()
    {
        QFETCH(int, holdMs);
        QFETCH(int, began);
        Host host;
        qint64 beganAfter = -1;
        QElapsedTimer sincePress;
        connect(host.recognizer, &GestureRecognizer::action, host.window.get(), [&] {
            if (host.recognizer->state() == GestureRecognizer::State::Began)
                beganAfter = sincePress.elapsed();
        });
        sincePress.start();
        QWindow *window = host.window->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
        (void)waitFor([&] { return beganAfter >= 0 || sincePress.elapsed() >= holdMs; }, 30000);
        const bool beganWhileDown = beganAfter >= 0;
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80), holdMs);
        if (beganWhileDown)
            QVERIFY2(beganAfter >= kMinimum, qPrintable(QString::number(beganAfter)));
        // Only a loop held up past the minimum may have begun a gesture the release says was short.
        if (began || !beganWhileDown)
            QCOMPARE(int(host.reports.count(GestureRecognizer::State::Began)), began);
        if (began) {
            QVERIFY(beganWhileDown);
            QCOMPARE(host.recognizer->location(), QPointF(120, 80));
        }
    }

    // How long the press lasted is read from the events' own times: a short click whose release a
    // stalled loop handles late is still a click, and a press whose release says it was held long
    // enough is recognised even when the loop never ran its timer.
    void heldAsTheEventsSay_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<int>("began");
        QTest::newRow("short click handled late") << 1 << 0;
        QTest::newRow("held past the minimum") << int(kMinimum) + 100 << 1;
    }
    void heldAsTheEventsSay()
    {
        QFETCH(int, heldMs);
        QFETCH(int, began);
        Host host;
        QWindow *window = host.window->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
        stallLoop(int(kMinimum) + 300); // past the minimum, with no timer run meanwhile
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80), heldMs);
        QCOMPARE(int(host.reports.count(GestureRecognizer::State::Began)), began);
    }

    // Once recognised, the press is the gesture's: the button it went down on lets go at once and
    // does not fire on release, even when the pointer moves on it in between; the next tap works.
    void buttonUnderTheGesture_data()
    {
        QTest::addColumn<bool>("finger");
        QTest::addColumn<bool>("moves");
        QTest::newRow("mouse") << false << false;
        QTest::newRow("finger") << true << false;
        QTest::newRow("mouse, moving on the button") << false << true;
        QTest::newRow("finger, moving on the button") << true << true;
    }
    void buttonUnderTheGesture()
    {
        QFETCH(bool, finger);
        QFETCH(bool, moves);
        static QPointingDevice *screen = QTest::createTouchDevice();
        Host host;
        auto *button = new Button(host.view);
        button->setGeometry(100, 100, 80, 40);
        button->show();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QWindow *window = host.window->windowHandle();
        const QPoint at(140, 120);
        const auto down = [&](QPoint p) {
            if (finger)
                QTest::touchEvent(window, screen).press(0, p, window);
            else
                QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
        };
        const auto move = [&](QPoint p) {
            if (finger)
                QTest::touchEvent(window, screen).move(0, p, window);
            else
                QTest::mouseMove(window, p);
        };
        const auto up = [&](QPoint p) {
            if (finger)
                QTest::touchEvent(window, screen).release(0, p, window);
            else
                QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
        };

        down(at);
        QVERIFY(button->isDown());
        QVERIFY(waitFor([&] { return host.reports.contains(GestureRecognizer::State::Began); }));
        QVERIFY(!button->isDown());
        if (moves) {
            move(at + QPoint(25, 5));
            move(at + QPoint(-20, 0));
            QVERIFY(!button->isDown());
        }
        up(at + (moves ? QPoint(-20, 0) : QPoint()));
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(host.reports.first(), GestureRecognizer::State::Began);
        QCOMPARE(host.reports.last(), GestureRecognizer::State::Ended);

        // A tap that is no long press still works the button (a minimum no tap can reach).
        host.recognizer->setMinimumPressDuration(60'000);
        down(at);
        up(at);
        QCOMPARE(clicked.count(), 1);
    }

    void touchHeld()
    {
        Host host;
        std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
        QWindow *window = host.window->windowHandle();
        QTest::touchEvent(window, screen.get()).press(0, QPoint(60, 200), window);
        QVERIFY(waitFor([&] { return !host.reports.isEmpty(); }, 30000));
        QCOMPARE(host.reports, States{GestureRecognizer::State::Began});
        QCOMPARE(host.recognizer->location(), QPointF(60, 200));
        QTest::touchEvent(window, screen.get()).release(0, QPoint(60, 200), window);
        QCOMPARE(host.reports, (States{GestureRecognizer::State::Began, GestureRecognizer::State::Ended}));

        // A second finger during the wait is a pinch, not a long press.
        host.reports.clear();
        QTest::touchEvent(window, screen.get()).press(0, QPoint(60, 200), window);
        QTest::touchEvent(window, screen.get()).stationary(0).press(1, QPoint(160, 200), window);
        QTest::qWait(900);
        QTest::touchEvent(window, screen.get())
            .release(0, QPoint(60, 200), window)
            .release(1, QPoint(160, 200), window);
        QCOMPARE(host.reports, States{});
    }
};

PADSIGN_TEST_MAIN(tst_LongPressGestureRecognizer)
#include "tst_LongPressGestureRecognizer.moc"
