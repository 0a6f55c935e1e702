#pragma once

#include "platform/widgets/RefreshComponent.h"

#include <QDateTime>

// The pull-to-refresh header: pulling the list down past its top by the threshold and letting go
// starts refreshing; it then stays over the top of the list until endRefreshing(). Below the state
// text it shows when the list was last refreshed, unless that label is hidden.
// Main thread.
class RefreshHeader final : public RefreshComponent
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = PullTracker::kThreshold;

    explicit RefreshHeader(QWidget *parent = nullptr);

    [[nodiscard]] QLabel *lastUpdatedTimeLabel() const { return m_lastUpdated; }
    void setLastUpdatedTimeLabelHidden(bool hidden);
    // When refreshing last ended; null before the first time.
    [[nodiscard]] QDateTime lastUpdatedTime() const { return m_lastUpdatedTime; }

protected:
    [[nodiscard]] bool isAtEdge() const override;
    [[nodiscard]] qreal visibleHeight() const override;
    [[nodiscard]] QString textFor(State state) const override;
    void stateDidChange(State previous) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showLastUpdated();
    void layoutLabels();

    QLabel *m_lastUpdated = nullptr;
    bool m_lastUpdatedHidden = false;
    QDateTime m_lastUpdatedTime;
};
