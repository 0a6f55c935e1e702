#include "platform/input/TapGestureRecognizer.h"
#include "support/TestSupport.h"
#include "support/TimedInput.h"

#include <memory>

using namespace TestSupport;

namespace {

// A shown window with a view over its whole area that carries the recogniser; reports are counted.
struct Host
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *view = new QWidget(window.get());
    int recognised = 0;

    explicit Host(int taps)
    {
        window->resize(300, 300);
        view->setGeometry(0, 0, 300, 300);
        auto *recognizer = new TapGestureRecognizer(view, taps);
        QObject::connect(recognizer, &GestureRecognizer::action, window.get(), [this] { ++recognised; });
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
    }
};

} // namespace

class tst_TapGestureRecognizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Taps are timed by the times their events carry, not by when a busy loop handles them: the loop
    // is held up before each event but the first, or not at all.
    void timedAsTheEventsSay_data()
    {
        QTest::addColumn<int>("taps");         // required
        QTest::addColumn<QList<int>>("times"); // press, release, press, release, ... (ms)
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("recognised");
        QTest::newRow("double tap, handled late") << 2 << QList<int>{0, 50, 200, 250} << 600 << 1;
        QTest::newRow("taps 1 s apart, handled together") << 2 << QList<int>{0, 50, 1050, 1100} << 0 << 0;
        QTest::newRow("triple tap, handled late") << 3 << QList<int>{0, 40, 150, 190, 300, 340} << 400 << 1;
        QTest::newRow("short tap, release handled late") << 1 << QList<int>{0, 100} << 700 << 1;
        QTest::newRow("press held too long, released at once") << 1 << QList<int>{0, 600} << 0 << 0;
    }
    void timedAsTheEventsSay()
    {
        QFETCH(int, taps);
        QFETCH(QList<int>, times);
        QFETCH(int, stallMs);
        QFETCH(int, recognised);
        Host host(taps);
        const QPointF at(150, 150);
        TimedMouse mouse(host.view);
        for (qsizetype i = 0; i < times.size(); ++i) {
            if (i > 0)
                stallLoop(stallMs);
            if (i % 2 == 0)
                mouse.press(at, times[i]);
            else
                mouse.release(at, times[i]);
        }
        QCOMPARE(host.recognised, recognised);
    }
};

PADSIGN_TEST_MAIN(tst_TapGestureRecognizer)
#include "tst_TapGestureRecognizer.moc"
