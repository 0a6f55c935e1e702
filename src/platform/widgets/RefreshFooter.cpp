#include "platform/widgets/RefreshFooter.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>

RefreshFooter::RefreshFooter(QWidget *parent) : RefreshComponent(PullTracker::Edge::Bottom, parent)
{
    setObjectName(QStringLiteral("freshFooter"));
    stateLabel()->setText(textFor(Idle));
}

bool RefreshFooter::isAtEdge() const
{
    const QScrollBar *bar = scrollView()->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

qreal RefreshFooter::visibleHeight() const
{
    if (state() == Refreshing)
        return kHeight;
    return qMin(tracker().distance(), kHeight);
}

QString RefreshFooter::textFor(State state) const
{
    switch (state) {
    case WillRefresh:
        return QStringLiteral("松开立即加载更多");
    case Refreshing:
        return QStringLiteral("正在加载更多的数据...");
    case Idle:
    case Pulling:
        break;
    }
    return QStringLiteral("上拉加载更多");
}

void RefreshFooter::listDidChange()
{
    if (!scrollView())
        return;
    const QScrollBar *bar = scrollView()->verticalScrollBar();
    if (bar->value() < bar->maximum()) {
        // Leaving the end while refreshing does not re-arm: the running refresh already answers it.
        if (state() != Refreshing)
            m_armed = true;
        return;
    }
    // Only a list longer than its view can be scrolled to its end; a shorter one is pulled up.
    if (bar->maximum() > bar->minimum() && m_armed && state() == Idle) {
        m_armed = false;
        beginRefreshing();
    }
}

void RefreshFooter::stateDidChange(State previous)
{
    Q_UNUSED(previous);
    // However refreshing started, the list must leave its end before the next start.
    if (state() == Refreshing)
        m_armed = false;
}

void RefreshFooter::resizeEvent(QResizeEvent *)
{
    stateLabel()->setGeometry(rect());
}
