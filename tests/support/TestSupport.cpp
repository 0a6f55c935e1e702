/*
 * Gives tests a sandboxed environment, an application harness, synthetic input and pixel measures.
 * prepareEnvironment must run before QApplication exists: it points the XDG folders into one
 * temporary directory and falls back to the offscreen platform. AppHarness sets a device profile,
 * loads shared resources and launches the delegate into a fresh window; its destructor drains
 * deferred deletions so that one harness can follow another. The input helpers map widget
 * positions into the top-level window and send events there, the way real input arrives. waitFor
 * and waitPast spin an event loop until a condition or timer holds, and the ink and pixel helpers
 * render widgets onto white images to measure them.
 */
#include "support/TestSupport.h"

#include "app/AppDelegate.h"
#include "base/KQHUDTool.h"
#include "category/UIFontZeqRuntimeFont.h"
#include "common/LZNavigationController.h"
#include "network/NetworkModel.h"
#include "platform/network/Reachability.h"
#include "platform/system/Application.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/Window.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace TestSupport {

namespace {

QTemporaryDir &sandbox()
{
    // A function-local static, so the folder is made on first use and removed when the process
    // ends, and every path below shares this one root.
    static QTemporaryDir dir;
    return dir;
}

QPointF centreIfUnset(QWidget *widget, QPointF position)
{
    // (−1, −1) marks a position that was not given; the widget's centre takes its place.
    return position == QPointF(-1, -1) ? QRectF(widget->rect()).center() : position;
}

QWindow *windowOf(QWidget *widget, QPointF position, QPoint *windowPos)
{
    // The position is rounded to whole points, because QTest's window input takes a QPoint.
    QWidget *top = widget->window();
    *windowPos = widget->mapTo(top, position.toPoint());
    return top->windowHandle();
}

// Mouse input whose timestamp lies delayMs after the previous event's, whatever the clock says: code
// that reads a pace from the events' times sees the one the test meant, however loaded the machine.
void moveAfter(QWidget *widget, QPointF position, int delayMs)
{
    QPoint at;
    QWindow *window = windowOf(widget, position, &at);
    QTest::mouseMove(window, at, delayMs);
}

void releaseAfter(QWidget *widget, QPointF position, int delayMs)
{
    QPoint at;
    QWindow *window = windowOf(widget, position, &at);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at, delayMs);
}

} // namespace

void prepareEnvironment()
{
    const QString root = sandbox().path();
    // The XDG folders are redirected before the application reads them, so settings, data and
    // caches stay inside the sandbox and not in the user's home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    const QString runtime = root + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // Qt expects the runtime directory to be owner-only (0700) and warns otherwise.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // A platform the caller chose is kept; otherwise tests draw offscreen, with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application::prepare();
}

void quietUpdateCheck()
{
    NetworkModel::sharedNetworkModel()->setVersionFileUrl(QUrl());
}

QString sandboxPath()
{
    return sandbox().path();
}

AppHarness::AppHarness(const Device::Profile &profile)
{
    // The order is: profile, shared resources, window, then delegate, which is given the window
    // before it launches.
    Device::setProfile(profile);
    KQHUDTool::load();
    UIFontZeqRuntimeFont::load();
    m_window = std::make_unique<Window>();
    m_delegate = std::make_unique<AppDelegate>();
    m_delegate->window = m_window.get();
    m_delegate->didFinishLaunchingWithOptions();
    // An unexposed window only warns, so the test goes on and its own checks report what did not
    // appear.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the test window was not exposed");
}

AppHarness::~AppHarness()
{
    // The window closes first, then the delegate goes, and only then the window the delegate
    // pointed to.
    m_window->close();
    m_delegate.reset();
    m_window.reset();
    // Lets deferred deletions of screens run before the next harness starts. A screen that goes may
    // release others (the push screen holds the document screens it made), whose deletions are posted
    // in turn, and a web page's profile goes after the page: a few rounds let every one of them run.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Window *AppHarness::window() const
{
    return m_window.get();
}

LZNavigationController *AppHarness::navigation() const
{
    // Null when the root controller is not an LZNavigationController.
    return qobject_cast<LZNavigationController *>(m_window->rootViewController());
}

AppDelegate *AppHarness::delegate() const
{
    return m_delegate.get();
}

QRectF frameIn(const QWidget *widget, const QWidget *ancestor)
{
    if (!ancestor)
        ancestor = widget->window();
    // Only the origin is mapped into the ancestor, and the size is the widget's own; with no
    // ancestor given, the widget's top-level window is used.
    return QRectF(widget->mapTo(ancestor, QPoint(0, 0)), QSizeF(widget->size()));
}

void tap(QWidget *widget, QPointF position)
{
    press(widget, position);
    release(widget, position);
}

void fingerTap(QWidget *widget)
{
    // One touch device per helper, made on first use and kept for the whole process.
    static QPointingDevice *device = QTest::createTouchDevice();
    QWindow *window = widget->window()->windowHandle();
    const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    // Press and release both land on the widget's centre, with no wait between them.
    QTest::touchEvent(window, device).press(0, at);
    QTest::touchEvent(window, device).release(0, at);
}

void press(QWidget *widget, QPointF position)
{
    QPoint at;
    QWindow *window = windowOf(widget, centreIfUnset(widget, position), &at);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
}

void moveTo(QWidget *widget, QPointF position)
{
    QPoint at;
    QWindow *window = windowOf(widget, position, &at);
    QTest::mouseMove(window, at);
}

void release(QWidget *widget, QPointF position)
{
    QPoint at;
    QWindow *window = windowOf(widget, centreIfUnset(widget, position), &at);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
}

void drag(QWidget *widget, QPointF from, QPointF to, int steps, int stepMs, int holdMs)
{
    press(widget, from);
    // Step i lands at fraction i/steps of the way: with 4 steps from (0, 0) to (40, 0), the moves
    // go to x = 10, 20, 30 and 40.
    for (int i = 1; i <= steps; ++i) {
        QTest::qWait(stepMs);
        moveAfter(widget, from + (to - from) * (qreal(i) / steps), stepMs);
    }
    if (holdMs > 0)
        QTest::qWait(holdMs);
    // The release is stamped holdMs after the last move, matching the hold waited above.
    releaseAfter(widget, to, holdMs);
}

void touchDrag(QWidget *widget, QPointF from, QPointF to, int steps, int stepMs, int holdMs)
{
    static QPointingDevice *device = QTest::createTouchDevice();
    QPoint at;
    QWindow *window = windowOf(widget, from, &at);
    QTest::touchEvent(window, device).press(0, at);
    for (int i = 1; i <= steps; ++i) {
        QTest::qWait(stepMs);
        // Only the mapped point is used here; every touch goes to the window found for the first
        // point.
        windowOf(widget, from + (to - from) * (qreal(i) / steps), &at);
        QTest::touchEvent(window, device).move(0, at);
    }
    if (holdMs > 0)
        QTest::qWait(holdMs);
    windowOf(widget, to, &at);
    QTest::touchEvent(window, device).release(0, at);
}

void dragPath(QWidget *widget, const QList<QPointF> &points, int stepMs)
{
    // An empty path sends nothing, not even a press.
    if (points.isEmpty())
        return;
    press(widget, points.constFirst());
    for (qsizetype i = 1; i < points.size(); ++i) {
        QTest::qWait(stepMs);
        moveAfter(widget, points[i], stepMs);
    }
    releaseAfter(widget, points.constLast(), 0);
}

void type(QWidget *widget, const QString &text)
{
    // Focus is set first, so the widget holds focus while the keys arrive.
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(widget, text);
}

void pinch(QWidget *widget, qreal fromDistance, qreal toDistance, int steps)
{
    static QPointingDevice *device = QTest::createTouchDevice();
    QWindow *window = widget->window()->windowHandle();
    const QPointF centre = widget->mapTo(widget->window(), QRectF(widget->rect()).center());
    auto at = [&](qreal distance, int finger) {
        // The fingers sit on a horizontal line through the centre, half the distance to each side:
        // a distance of 100 puts them 50 points left and right.
        return (centre + QPointF((finger == 0 ? -distance : distance) / 2, 0)).toPoint();
    };
    QTest::touchEvent(window, device).press(0, at(fromDistance, 0)).press(1, at(fromDistance, 1));
    for (int i = 1; i <= steps; ++i) {
        // The distance moves linearly and ends exactly at toDistance, with no waits between steps.
        const qreal distance = fromDistance + (toDistance - fromDistance) * i / steps;
        QTest::touchEvent(window, device).move(0, at(distance, 0)).move(1, at(distance, 1));
    }
    QTest::touchEvent(window, device).release(0, at(toDistance, 0)).release(1, at(toDistance, 1));
}

void wheel(QWidget *widget, QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPointF position)
{
    // Real wheel input reaches the window first (where gesture recognisers watch), then the widget
    // under the pointer, and goes up to its parents until one accepts it. A sent event would stop
    // at the first widget, so the catcher takes it there and the chain is walked here.
    struct Catcher final : QObject
    {
        QPointer<QWidget> receiver;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Only the first wheel event to reach a widget is taken and held back; events to the
            // window handle, and any after that, pass through untouched.
            if (event->type() != QEvent::Wheel || !watched->isWidgetType() || receiver)
                return false;
            receiver = static_cast<QWidget *>(watched);
            return true;
        }
    } catcher;
    QWidget *top = widget->window();
    const QPointF local = widget->mapTo(top, centreIfUnset(widget, position));
    const QPointF global = top->mapToGlobal(local);
    // The filter is installed on the application only while the window's event is sent, so it sees
    // the delivery of that one event.
    QCoreApplication::instance()->installEventFilter(&catcher);
    QWheelEvent atWindow(local, global, QPoint(), angleDelta, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                         false);
    QCoreApplication::sendEvent(top->windowHandle(), &atWindow);
    QCoreApplication::instance()->removeEventFilter(&catcher);
    // Each widget from the receiver upwards gets its own event in its own coordinates, until one
    // accepts it or the top-level window is reached.
    for (QWidget *w = catcher.receiver; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QWheelEvent event(w->mapFrom(top, local), global, QPoint(), angleDelta, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &event);
        if (event.isAccepted())
            break;
    }
}

void trackpadZoom(QWidget *widget, qreal magnification)
{
    QWidget *top = widget->window();
    const QPointF local = widget->mapTo(top, QRectF(widget->rect()).center());
    const QPointF global = top->mapToGlobal(local);
    const QPointingDevice *device = QPointingDevice::primaryPointingDevice();
    // One zoom step with two fingers, then the gesture's end, both sent to the window handle at
    // the widget's centre.
    QNativeGestureEvent zoom(Qt::ZoomNativeGesture, device, 2, local, local, global, magnification,
                             QPointF());
    QCoreApplication::sendEvent(top->windowHandle(), &zoom);
    QNativeGestureEvent end(Qt::EndNativeGesture, device, 2, local, local, global, 0, QPointF());
    QCoreApplication::sendEvent(top->windowHandle(), &end);
}

int filesIn(const QString &dir)
{
    int count = 0;
    // Counts files in every subfolder but not the folders themselves; a folder that does not exist
    // gives 0.
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

void addDeviceRows()
{
    QTest::addColumn<bool>("phone");
    QTest::newRow("pad") << false;
    QTest::newRow("phone") << true;
}

void addDeviceScaleRows()
{
    QTest::addColumn<bool>("phone");
    QTest::addColumn<qreal>("scale");
    // Six rows: phone first, then pad, each at scales 1, 2 and 3, named for example "phone at
    // scale 2".
    for (const bool phone : {true, false}) {
        for (const qreal scale : {1.0, 2.0, 3.0})
            QTest::addRow("%s at scale %g", phone ? "phone" : "pad", scale) << phone << scale;
    }
}

Device::Profile deviceScaleRow()
{
    // Reads the current row, so this works only inside a test function whose data came from
    // addDeviceScaleRows.
    QFETCH(bool, phone);
    QFETCH(qreal, scale);
    Device::Profile profile = phone ? Device::phone() : Device::pad();
    profile.scale = scale;
    return profile;
}

bool nearFrame(const QRectF &actual, const QRectF &expected, qreal tolerance)
{
    // Position and size must each lie within tolerance on their own; this is not a distance
    // between corners.
    return qAbs(actual.x() - expected.x()) <= tolerance && qAbs(actual.y() - expected.y()) <= tolerance &&
           qAbs(actual.width() - expected.width()) <= tolerance &&
           qAbs(actual.height() - expected.height()) <= tolerance;
}

QString frameMismatch(const QRectF &actual, const QRectF &expected)
{
    const auto text = [](const QRectF &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return text(actual) + QStringLiteral(" vs ") + text(expected);
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // A condition that already holds returns at once, without running the event loop.
    if (condition())
        return true;
    QEventLoop loop;
    QDeadlineTimer deadline(timeoutMs);
    bool held = false;
    QTimer check;
    check.setSingleShot(true);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        // What was handed to deleteLater while waiting is gone before the condition looks, as it
        // would be after a turn of the application's own loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The look's own cost sets the next interval: a 30 ms look means the next one comes 60 ms
        // later, and never sooner than 10 ms.
        QElapsedTimer cost;
        cost.start();
        held = condition();
        // The deadline is checked only after each look, so the condition is always looked at once
        // more after the time has run out.
        if (held || deadline.hasExpired()) {
            loop.quit();
            return;
        }
        // A condition that grabs a screen is costly: looking no more than a third of the time
        // leaves the rest to what it waits for.
        check.start(int(qMax<qint64>(10, 2 * cost.elapsed())));
    });
    check.start(10);
    loop.exec();
    // The condition's last value: false when the deadline passed before it held.
    return held;
}

bool waitPast(int ms)
{
    bool fired = false;
    const QObject context; // ends the timer with the wait, should it give up
    QTimer::singleShot(ms, Qt::PreciseTimer, &context, [&fired] { fired = true; });
    // The wait fails only if the timer has not fired 30 seconds after it was due.
    return waitFor([&fired] { return fired; }, ms + 30000);
}

void failIfOutlivesTheApplication(QObject *object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    // With no context object, the connection lasts as long as the object itself, so the check runs
    // whenever the object is destroyed.
    QObject::connect(object, &QObject::destroyed, [name] {
        if (!QCoreApplication::instance())
            qFatal("%s was freed after the application object", qPrintable(name));
    });
}

ProgressHUD::Form hudForm()
{
    return ProgressHUD::shared()->form();
}

QString hudText()
{
    return ProgressHUD::shared()->text();
}

bool hudVisible()
{
    const ProgressHUD *hud = ProgressHUD::shared();
    // Both the HUD's own showing state and the widget's visibility must hold.
    return hud->isShowing() && hud->isVisible();
}

void useWiredNetwork()
{
    NetworkInterfaces::Interface wired;
    wired.name = QStringLiteral("eth0");
    wired.up = wired.running = true;
    wired.ipv4 = {QStringLiteral("10.0.0.5")};
    // The manager reads this one wired interface in place of whatever the host machine has.
    Reachability::sharedManager().setInterfaceSource(
        [wired] { return QList<NetworkInterfaces::Interface>{wired}; }, 50);
}

QString screenshot(QWidget *widget, const QString &name)
{
    QString dir = qEnvironmentVariable("PADSIGN_SCREENSHOT_DIR");
    // Screenshots go to PADSIGN_SCREENSHOT_DIR when it is set, and otherwise to a screenshots
    // folder in the current directory.
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // The whole window is saved, not only the widget, and the path is returned whether or not the
    // save succeeded.
    widget->window()->grab().save(path);
    return path;
}

double ink(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        // Each pixel adds its darkness, 255 minus its grey: white adds 0 and black 255, so ten
        // black pixels score 2550.
        for (int x = 0; x < rgb.width(); ++x)
            sum += 255 - qGray(line[x]);
    }
    return sum;
}

double writtenInk(const QString &text, const QFont &font, const QColor &color)
{
    const QFontMetricsF metrics(font);
    // Text with several lines is measured by its widest line.
    const QStringList lines = text.split(QLatin1Char('\n'));
    qreal width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const qreal margin = metrics.height();
    // Each line gets a band two font heights tall, with a spare band above and below and a margin
    // at each side, so nothing drawn is clipped.
    QImage image(QSizeF(width + 2 * margin, (lines.size() + 2) * margin * 2).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(color);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(margin, (i + 1) * margin * 2), lines.at(i));
    painter.end();
    return ink(image);
}

double drawnInk(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The widget is rendered onto white with its children, so its score can be compared with
    // writtenInk's.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return ink(image);
}

int pixelsInColumn(QWidget *widget, qreal scale, qreal x, qreal top, qreal bottom, const QColor &color)
{
    return int(pixelsOn(widget, scale, QLineF(x, top, x, bottom), color).size());
}

QList<int> pixelsOn(QWidget *widget, qreal scale, const QLineF &segment, const QColor &color)
{
    // Only vertical segments (upright) or horizontal ones are measured.
    const bool upright = segment.x1() == segment.x2();
    Q_ASSERT(upright || segment.y1() == segment.y2());
    QImage image((QSizeF(widget->size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    // Coordinates are in points and are multiplied by scale to reach the device-pixel image: at
    // scale 2, x = 10.6 reads column 21.
    const int across = int((upright ? segment.x1() : segment.y1()) * scale);
    const qreal from = upright ? std::min(segment.y1(), segment.y2()) : std::min(segment.x1(), segment.x2());
    const qreal to = upright ? std::max(segment.y1(), segment.y2()) : std::max(segment.x1(), segment.x2());
    // The end is clamped to the image's edge, and the start below is clamped to 0.
    const int end = std::min(upright ? image.height() : image.width(), int(std::ceil(to * scale)));
    QList<int> found;
    for (int i = std::max(0, int(from * scale)); i < end; ++i) {
        const QColor pixel = upright ? image.pixelColor(across, i) : image.pixelColor(i, across);
        // Each channel may differ by up to 2, to allow for rounding when colours blend.
        if (qAbs(pixel.red() - color.red()) <= 2 && qAbs(pixel.green() - color.green()) <= 2 &&
            qAbs(pixel.blue() - color.blue()) <= 2)
            found.append(i);
    }
    return found;
}

QString lineFaults(QWidget *widget, qreal scale, const QList<QRectF> &lines, const QColor &color)
{
    QStringList faults;
    for (const QRectF &line : lines) {
        const bool level = line.width() >= line.height();
        const qreal reach = 3;
        // Each line is probed a quarter of the way along its length, across it and 3 points to
        // either side.
        const QPointF at = level ? QPointF(line.left() + line.width() / 4, line.center().y())
                                 : QPointF(line.center().x(), line.top() + line.height() / 4);
        const QList<int> found =
            level ? pixelsOn(widget, scale, QLineF(at.x(), at.y() - reach, at.x(), at.y() + reach), color)
                  : pixelsOn(widget, scale, QLineF(at.x() - reach, at.y(), at.x() + reach, at.y()), color);
        const qreal start = (level ? line.top() : line.left()) * scale;
        const int thickness = qRound((level ? line.height() : line.width()) * scale);
        // A line passes when the probe finds exactly its thickness in contiguous pixels of the
        // colour, starting within half a pixel of its edge. A 1-point level line at y = 10, at
        // scale 2, must give pixels 20 and 21.
        if (!found.isEmpty() && found.size() == thickness && qAbs(found.first() - start) <= 0.5 &&
            found.last() - found.first() == thickness - 1)
            continue;
        QStringList shown;
        for (const int pixel : found)
            shown.append(QString::number(pixel));
        faults.append(QStringLiteral("across the %1 line at (%2, %3): device pixels %4 of the colour, "
                                     "expected %5 from %6")
                          .arg(level ? QStringLiteral("level") : QStringLiteral("upright"))
                          .arg(at.x())
                          .arg(at.y())
                          .arg(shown.isEmpty() ? QStringLiteral("none") : shown.join(QLatin1Char(' ')))
                          .arg(thickness)
                          .arg(start));
    }
    return faults.join(QStringLiteral("; "));
}

} // namespace TestSupport
