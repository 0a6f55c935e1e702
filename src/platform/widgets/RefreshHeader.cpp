/*
 * Implements the pull-to-refresh header for the top edge of a RefreshComponent. It is at the edge
 * when the list's vertical scroll bar sits at its minimum, and it shows the full kHeight while
 * refreshing or else the tracker's pulled distance. When a refresh ends (Refreshing to Idle) it
 * stamps the current time and rewrites the last-updated label. Both labels sit at the widget's
 * bottom and share kHeight; the state label takes all of it when the last-updated label is hidden.
 */
#include "platform/widgets/RefreshHeader.h"

#include "platform/widgets/Font.h"
#include "platform/widgets/Label.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

RefreshHeader::RefreshHeader(QWidget *parent) : RefreshComponent(PullTracker::Edge::Top, parent)
{
    setObjectName(QStringLiteral("freshHeader"));
    m_lastUpdated = new Label(this);
    m_lastUpdated->setObjectName(QStringLiteral("lastUpdatedTimeLabel"));
    m_lastUpdated->setAlignment(Qt::AlignCenter);
    m_lastUpdated->setFont(Font::boldSystemFontOfSize(12));
    // The last-updated text takes the state label's palette so the two texts share its colours.
    m_lastUpdated->setPalette(stateLabel()->palette());
    // Shows the Idle text before any state change has happened.
    stateLabel()->setText(textFor(Idle));
    // m_lastUpdatedTime is still null here, so this shows the no-record text.
    showLastUpdated();
}

void RefreshHeader::setLastUpdatedTimeLabelHidden(bool hidden)
{
    m_lastUpdatedHidden = hidden;
    m_lastUpdated->setHidden(hidden);
    // Relayout is needed because hiding changes the state label from half of kHeight to all of it.
    layoutLabels();
}

bool RefreshHeader::isAtEdge() const
{
    const QScrollBar *bar = scrollView()->verticalScrollBar();
    // A list too short to scroll has a range of 0 to 0, so it also counts as at the top.
    return bar->value() <= bar->minimum();
}

qreal RefreshHeader::visibleHeight() const
{
    // While refreshing, the header stays fully open whatever the pull; otherwise it follows the
    // finger, so 20 points pulled shows 20 points of it.
    if (state() == Refreshing)
        return kHeight;
    return tracker().distance();
}

QString RefreshHeader::textFor(State state) const
{
    switch (state) {
    case WillRefresh:
        return QStringLiteral("松开立即刷新");
    case Refreshing:
        return QStringLiteral("正在刷新数据中...");
    case Idle:
    case Pulling:
        // Idle and Pulling fall through to the pull-down text after the switch, so the switch
        // names every State without a default.
        break;
    }
    return QStringLiteral("下拉可以刷新");
}

void RefreshHeader::stateDidChange(State previous)
{
    // Only the end of a refresh stamps the time; a pull that falls back to Idle without refreshing
    // leaves it unchanged.
    if (previous == Refreshing && state() == Idle) {
        m_lastUpdatedTime = QDateTime::currentDateTime();
        showLastUpdated();
    }
}

void RefreshHeader::showLastUpdated()
{
    // A null time shows the fixed no-record text; otherwise the time is shown as month-day
    // hour:minute.
    m_lastUpdated->setText(m_lastUpdatedTime.isNull()
                               ? QStringLiteral("最后更新：无记录")
                               : QStringLiteral("最后更新：") +
                                     m_lastUpdatedTime.toString(QStringLiteral("MM-dd HH:mm")));
}

void RefreshHeader::resizeEvent(QResizeEvent *)
{
    layoutLabels();
}

void RefreshHeader::layoutLabels()
{
    // The texts sit at the bottom of the pulled-open strip, as the list's top edge reveals them.
    const int bottom = height();
    // With kHeight 44 and a height of 100, a hidden label leaves the state label at y 56 to 100;
    // otherwise it covers y 56 to 78 and the last-updated label covers y 78 to 100.
    if (m_lastUpdatedHidden) {
        stateLabel()->setGeometry(0, bottom - int(kHeight), width(), int(kHeight));
        return;
    }
    stateLabel()->setGeometry(0, bottom - int(kHeight), width(), int(kHeight / 2));
    m_lastUpdated->setGeometry(0, bottom - int(kHeight / 2), width(), int(kHeight / 2));
}
