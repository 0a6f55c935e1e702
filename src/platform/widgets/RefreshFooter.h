#pragma once

#include "platform/widgets/RefreshComponent.h"

// The load-more footer: it starts refreshing by itself when the list is scrolled to its end, or when
// a list that is already at its end (e.g. shorter than the view) is pulled up by the threshold.
// It fires once per refreshing: after endRefreshing() it fires again only once the list has left its
// end and come back (new rows usually move the end away).
// Main thread.
class RefreshFooter final : public RefreshComponent
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44.0;

    explicit RefreshFooter(QWidget *parent = nullptr);

protected:
    [[nodiscard]] bool isAtEdge() const override;
    [[nodiscard]] qreal visibleHeight() const override;
    [[nodiscard]] QString textFor(State state) const override;
    void listDidChange() override;
    void stateDidChange(State previous) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Whether reaching the end may start refreshing; false from a start until the list leaves the end.
    bool m_armed = true;
};
