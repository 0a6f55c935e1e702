#pragma once

// Shared fixture of the tests: an isolated environment, the application window for a device profile,
// finding widgets by name, pointer input through the window, waiting with a deadline, screenshots.

#include "base/KQHUDTool.h"
#include "platform/system/Device.h"
#include "platform/widgets/ProgressHUD.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

class AppDelegate;
class LZNavigationController;
class Window;

namespace TestSupport {

// Points the settings, data and cache folders at a fresh temporary folder and selects the offscreen
// platform unless another was chosen. Call before the application object exists.
void prepareEnvironment();

// The temporary folder of this test process.
[[nodiscard]] QString sandboxPath();

// The application as launched on a device: the window of the profile's size, the delegate's launch
// sequence run, the home screen showing. Destroying it closes the window.
class AppHarness final
{
public:
    explicit AppHarness(const Device::Profile &profile = Device::pad());
    ~AppHarness();
    AppHarness(const AppHarness &) = delete;
    AppHarness &operator=(const AppHarness &) = delete;

    [[nodiscard]] Window *window() const;
    [[nodiscard]] LZNavigationController *navigation() const;
    [[nodiscard]] AppDelegate *delegate() const;

private:
    std::unique_ptr<Window> m_window;
    std::unique_ptr<AppDelegate> m_delegate;
};

// The descendant of root with the object name, preferring a visible one; null when there is none.
template <typename T = QWidget> [[nodiscard]] T *find(QWidget *root, const QString &name)
{
    T *fallback = nullptr;
    for (T *child : root->findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
        if (!fallback)
            fallback = child;
    }
    return fallback;
}

// The widget's rectangle in the coordinates of ancestor (by default its window).
[[nodiscard]] QRectF frameIn(const QWidget *widget, const QWidget *ancestor = nullptr);

// Pointer input delivered through the top-level window, as a real click or touch would be. Positions
// are in the widget's coordinates; the default is its centre.
void tap(QWidget *widget, QPointF position = QPointF(-1, -1));
// One finger down and up again at the widget's centre on a touch screen.
void fingerTap(QWidget *widget);
void press(QWidget *widget, QPointF position = QPointF(-1, -1));
void moveTo(QWidget *widget, QPointF position);
void release(QWidget *widget, QPointF position = QPointF(-1, -1));
// Press at from, move in steps to to, rest there holdMs, release there. Each move waits stepMs and
// carries a timestamp stepMs after the previous event's, the release one holdMs after the last move's.
void drag(QWidget *widget, QPointF from, QPointF to, int steps = 10, int stepMs = 16, int holdMs = 0);
// The same with one finger on a touch screen.
void touchDrag(QWidget *widget, QPointF from, QPointF to, int steps = 10, int stepMs = 16, int holdMs = 0);
// Press at the first point, move through the others (stepMs apart, by timestamp too), release at the last.
void dragPath(QWidget *widget, const QList<QPointF> &points, int stepMs = 16);
// Types the text into the widget, giving it focus first.
void type(QWidget *widget, const QString &text);
// Two fingers on a touch screen, centred on the widget and level with each other: they go down
// fromDistance points apart, spread (or close) in steps to toDistance, and lift.
void pinch(QWidget *widget, qreal fromDistance, qreal toDistance, int steps = 1);
// A mouse wheel turn over the widget (120 per notch), with the given keys held.
void wheel(QWidget *widget, QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           QPointF position = QPointF(-1, -1));
// A trackpad's pinch over the widget: one zoom step of the given magnification, then its end.
void trackpadZoom(QWidget *widget, qreal magnification);

// True when the rectangles' positions and sizes differ by at most tolerance points each; frameMismatch
// names both for a failure message.
[[nodiscard]] bool nearFrame(const QRectF &actual, const QRectF &expected, qreal tolerance = 1);
[[nodiscard]] QString frameMismatch(const QRectF &actual, const QRectF &expected);

// How many files lie in the folder and its subfolders.
[[nodiscard]] int filesIn(const QString &dir);

// The rows "pad" and "phone" of a bool column "phone", for tests that run on both devices.
void addDeviceRows();
// The same with a qreal column "scale": each device at the screen scales 1, 2 and 3.
void addDeviceScaleRows();
// The profile of the row of addDeviceScaleRows() that runs: its device at its scale.
[[nodiscard]] Device::Profile deviceScaleRow();

// Runs the event loop until the condition holds or the deadline passes. It sleeps only in the event
// loop, never in naps between its turns, so whatever is posted to the main thread runs at once: the
// web engine's browser side lives there, and a page that takes many round trips through it would
// otherwise wait out a nap on each, more of them the busier the machine. The deadline
// only bounds a failure, so the default is generous: a loaded machine must not fail what is merely late.
[[nodiscard]] bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);

// Runs the event loop until a precise timer started now, due in ms, has fired. The timers of this
// thread fire in the order they fall due however late a busy machine runs them, so every timer due
// earlier has fired by then (a coarse one may fall due up to 5% of its interval late: leave that).
[[nodiscard]] bool waitPast(int ms);

// Ends the process with a fatal error if the object is freed after the application object is gone,
// when a thread of it may still be delivering events. Checked at the process's end.
void failIfOutlivesTheApplication(QObject *object);

// What the message overlay shows now: its form (None when hidden), its text, and whether it is on
// screen over the key window.
[[nodiscard]] ProgressHUD::Form hudForm();
[[nodiscard]] QString hudText();
[[nodiscard]] bool hudVisible();

// Makes the shared reachability monitor see one wired interface (reachable, state 2) instead of this
// machine's interfaces, so that requests to a stand-in on a loopback address go out on any machine.
// Call before the monitor starts (before AppHarness).
void useWiredNetwork();

// Points the launch's update check at no address, so that a harness reads no version file unless its
// test points the check at a stand-in (the build's address is port 80 of this machine, where other
// tests' stand-ins may listen). Called by the test main.
void quietUpdateCheck();

// Grabs the widget's window to "<screenshot dir>/<name>.png"; returns the file's path.
QString screenshot(QWidget *widget, const QString &name);

// How much a text leaves on white: the darkness of the pixels, summed. A text shown whole leaves as
// much ink as the text written out; one cut short leaves less.
[[nodiscard]] double ink(const QImage &image);
// The ink of the text written out in the font and colour, each of its own lines unbroken.
[[nodiscard]] double writtenInk(const QString &text, const QFont &font, const QColor &color);
// The ink of the widget and its children drawn on white without their backgrounds.
[[nodiscard]] double drawnInk(QWidget *widget);

// The widget drawn on white as a screen of the scale (device pixels per point) shows it; of the device
// pixels in its column at x between top and bottom (all in points), how many have the colour.
[[nodiscard]] int pixelsInColumn(QWidget *widget, qreal scale, qreal x, qreal top, qreal bottom,
                                 const QColor &color);
// The same along a level or upright segment (in points): the device pixels on it that have the colour,
// each as its device column (level) or row (upright) in the drawn widget. Looking across a line shows
// how thick it is drawn, and where.
[[nodiscard]] QList<int> pixelsOn(QWidget *widget, qreal scale, const QLineF &segment, const QColor &color);
// Empty when the widget drawn at the scale shows each line (a rectangle in points, its thickness whole
// device pixels) as it should: looked at across, a quarter along it (clear of lines centred on it) and
// 3 points either side, exactly as many device pixels of the colour as it is thick, side by side, where
// it lies to within half a device pixel. Otherwise what each wrong one shows, for a failure message.
[[nodiscard]] QString lineFaults(QWidget *widget, qreal scale, const QList<QRectF> &lines,
                                 const QColor &color);

} // namespace TestSupport

// main() of a test executable: isolated environment, the web engine's needs, the application.
#define PADSIGN_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        TestSupport::prepareEnvironment();                                                                   \
        QApplication app(argc, argv);                                                                        \
        KQHUDTool::load();                                                                                   \
        TestSupport::quietUpdateCheck();                                                                     \
        TestClass test;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
