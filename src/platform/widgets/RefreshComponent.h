#pragma once

#include "platform/input/PullTracker.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

// What the pull-to-refresh header and the load-more footer share: the target and action, the
// refreshing state, the list it sits on, and the pointer plumbing that feeds a PullTracker.
// It lies over one edge of the list's viewport and lets pointer input through.
// Main thread.
class RefreshComponent : public QWidget
{
    Q_OBJECT
public:
    enum State
    {
        Idle,
        Pulling,
        WillRefresh,
        Refreshing
    };
    Q_ENUM(State)

    // The action runs when refreshing begins, and only while the target is alive.
    void setRefreshingTarget(QObject *target, std::function<void()> action);
    [[nodiscard]] QObject *refreshingTarget() const { return m_target; }

    // Puts this on the list (it becomes the list's child); null takes it off.
    void attachTo(QAbstractScrollArea *list);
    [[nodiscard]] QAbstractScrollArea *scrollView() const { return m_list; }

    // Enters the refreshing state and runs the action; nothing while already refreshing.
    void beginRefreshing();
    // Back to idle.
    void endRefreshing();
    [[nodiscard]] bool isRefreshing() const { return m_state == Refreshing; }
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QLabel *stateLabel() const { return m_stateLabel; }

Q_SIGNALS:
    void stateChanged(RefreshComponent::State state);

protected:
    RefreshComponent(PullTracker::Edge edge, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // Whether the list sits at this component's edge.
    [[nodiscard]] virtual bool isAtEdge() const = 0;
    // Height shown over the viewport's edge in the current state; 0 hides this.
    [[nodiscard]] virtual qreal visibleHeight() const = 0;
    // The text of the state label for a state.
    [[nodiscard]] virtual QString textFor(State state) const = 0;
    // Called after the list changed (attached, scrolled, resized) and after every state change.
    virtual void listDidChange() {}
    virtual void stateDidChange(State previous) { Q_UNUSED(previous); }

    [[nodiscard]] const PullTracker &tracker() const { return m_tracker; }
    void relayout();

private:
    void setState(State state);
    void pointerPressed(qreal y);
    void pointerMoved(qreal y);
    void pointerReleased();

    PullTracker::Edge m_edge;
    PullTracker m_tracker;
    State m_state = Idle;
    QPointer<QObject> m_target; // owned elsewhere; the action is skipped once it is gone
    std::function<void()> m_action;
    QPointer<QAbstractScrollArea> m_list;
    QLabel *m_stateLabel = nullptr;
};
