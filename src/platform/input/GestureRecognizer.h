#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class QEvent;

// Base of the gesture recognisers. Like the mobile platform's recognisers it sees the pointer input
// that lands on its view or any of the view's subviews, whichever widget then handles it: it watches
// the window's input before the widgets get it, and hit-tests each press against the view.
// A recogniser belongs to its view (its QObject parent) and reports through action().
// Main thread.
class GestureRecognizer : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Possible,
        Began,
        Changed,
        Ended
    };
    Q_ENUM(State)

    explicit GestureRecognizer(QWidget *view);
    ~GestureRecognizer() override;

    [[nodiscard]] QWidget *view() const { return m_view; }
    [[nodiscard]] State state() const { return m_state; }

Q_SIGNALS:
    // The target-action report: sent when the gesture begins, changes and ends (continuous
    // gestures) or once when it is recognised (discrete gestures, state Ended).
    void action();

protected:
    // One input event of the view's window. Positions in the events are window coordinates; use
    // toView() and hits(). Return true to consume the event (no widget gets it).
    virtual bool input(QEvent *event) = 0;

    // Routes one pointer - a single finger, or the left mouse button - to the pointer hooks below, in
    // view coordinates with the time its event carries (eventTime()): a press that lands on the view,
    // its moves and its release. A press elsewhere, another mouse button, a second finger or a
    // cancelled touch cancels. Mouse events the system made from a touch are skipped (the touch
    // counts). Consumes nothing.
    bool singlePointerInput(QEvent *event);
    virtual void pointerPressed(QPointF /*position*/, qint64 /*timeMs*/) {}
    virtual void pointerMoved(QPointF /*position*/, qint64 /*timeMs*/) {}
    virtual void pointerReleased(QPointF /*position*/, qint64 /*timeMs*/) {}
    virtual void pointerCancelled() {}

    // The pointer that is down now belongs to this gesture from here on, as the platform's recognisers
    // cancel the touches of the views under them: a button that the press holds down lets go without
    // firing, and the rest of this pointer's moves and its release no longer work it.
    void claimPointer();

    void report(State state);
    void setState(State state) { m_state = state; }
    // Whether a point (global coordinates) lands on the view or one of its subviews.
    [[nodiscard]] bool hits(QPointF globalPosition) const;
    [[nodiscard]] QPointF toView(QPointF globalPosition) const;
    // Milliseconds on a monotonic clock, for what only a timer can tell (a press held with no event
    // coming); the gestures' other time limits go by eventTime().
    [[nodiscard]] qint64 now() const { return m_clock.elapsed(); }
    // The time the input event being handled carries (ms on the input's own clock): how long a
    // pointer was held comes from these, not from when a busy loop got round to the events.
    [[nodiscard]] qint64 eventTime() const { return m_eventTime; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_eventTime = 0;
    // The widget of the view's window at a point (global coordinates), or null.
    [[nodiscard]] QWidget *widgetAt(QPointF globalPosition) const;
    // The routed pointer's steps, global coordinates: they keep track of the pointer, then call the
    // pointer hooks.
    void pressed(QPointF global);
    void moved(QPointF global);
    void released(QPointF global);
    void cancelled();

    // The view owns the recogniser; the pointer only guards the teardown order.
    QPointer<QWidget> m_view;
    // The widget the routed pointer went down on, while it is down; owned by its window.
    QPointer<QWidget> m_pressTarget;
    QPointF m_pointer; // where that pointer is now, global coordinates
    State m_state = State::Possible;
    QElapsedTimer m_clock;
};
