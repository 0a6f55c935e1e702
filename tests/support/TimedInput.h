#pragma once

// Input whose events carry the times a test gives them, handled whenever the test lets the loop run:
// what a busy machine does to real input, where the events keep the times they were made at but
// reach the widgets late or bunched together.

#include <QEvent>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace TestSupport {

// The mouse through the widget's window, as real input comes (gesture recognisers on the window see
// it first). Positions are in the widget's coordinates; times in ms from the first event this mouse
// sends, each handled at once when sent. Later QTest input carries later times than any of these.
class TimedMouse final
{
public:
    explicit TimedMouse(QWidget *widget);
    ~TimedMouse();
    TimedMouse(const TimedMouse &) = delete;
    TimedMouse &operator=(const TimedMouse &) = delete;

    void press(QPointF at, int timeMs);
    void move(QPointF at, int timeMs);
    void release(QPointF at, int timeMs);
    // Press and release at the same point.
    void tap(QPointF at, int pressMs, int releaseMs);

private:
    void send(QEvent::Type type, QPointF at, int timeMs);

    QPointer<QWidget> m_widget;
    int m_base = 0;
    int m_last = 0;
    Qt::MouseButtons m_buttons;
};

// Holds the event loop up, as a busy machine does: no event, timer or paint is handled meanwhile.
void stallLoop(int ms);

// Taps on the widget (its centre by default) in quick succession, gapMs from one to the next by
// their times: count 2 is a double tap. (QTest's clicks lie half a second apart by their times.)
void taps(QWidget *widget, int count, QPointF at = QPointF(-1, -1), int gapMs = 100);

} // namespace TestSupport
