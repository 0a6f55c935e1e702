/*
 * Sends mouse events into the widget's top-level window with timestamps the test chooses, each
 * offset from a base set when a TimedMouse is made, and handles each one at once. When a
 * TimedMouse is destroyed, it moves QTest's shared last-timestamp forward, so later QTest input
 * stays later and apart from it.
 */
#include "support/TimedInput.h"

#include <QTest>
#include <QThread>
#include <QWindow>

namespace TestSupport {

TimedMouse::TimedMouse(QWidget *widget) : m_widget(widget)
{
    // After whatever QTest sent last, far enough not to make a double click with it.
    m_base = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
    m_last = m_base;
}

TimedMouse::~TimedMouse()
{
    // Ends at least one double-click interval past the latest event sent, so the next QTest click
    // can't pair with it into a double click.
    QTest::lastMouseTimestamp = qMax(QTest::lastMouseTimestamp, m_last + QTest::mouseDoubleClickInterval);
}

void TimedMouse::press(QPointF at, int timeMs)
{
    m_buttons = Qt::LeftButton;
    send(QEvent::MouseButtonPress, at, timeMs);
}

void TimedMouse::move(QPointF at, int timeMs)
{
    send(QEvent::MouseMove, at, timeMs);
}

void TimedMouse::release(QPointF at, int timeMs)
{
    m_buttons = Qt::NoButton;
    send(QEvent::MouseButtonRelease, at, timeMs);
}

void TimedMouse::tap(QPointF at, int pressMs, int releaseMs)
{
    press(at, pressMs);
    release(at, releaseMs);
}

void TimedMouse::send(QEvent::Type type, QPointF at, int timeMs)
{
    if (!m_widget)
        return;
    QWidget *top = m_widget->window();
    const QPointF local = m_widget->mapTo(top, at);
    // The event time is m_base plus the test's offset: with a base of 1000 and timeMs 26, the
    // event carries 1026.
    const int time = m_base + timeMs;
    m_last = qMax(m_last, time);
    // m_buttons is the state after the event; the changed button is LeftButton for a press or
    // release and none for a move.
    qt_handleMouseEvent(top->windowHandle(), local, top->mapToGlobal(local), m_buttons,
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type, Qt::NoModifier,
                        time);
    QCoreApplication::processEvents();
}

void stallLoop(int ms)
{
    QThread::msleep(ulong(ms));
}

void taps(QWidget *widget, int count, QPointF at, int gapMs)
{
    if (at == QPointF(-1, -1))
        at = QRectF(widget->rect()).center();
    TimedMouse mouse(widget);
    for (int i = 0; i < count; ++i) {
        // With gapMs 100, presses fall at 0, 110 and 220, and each release comes 10 ms after its
        // press.
        const int pressMs = i * (10 + gapMs);
        mouse.tap(at, pressMs, pressMs + 10);
    }
}

} // namespace TestSupport
