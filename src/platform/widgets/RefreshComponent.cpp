/*
 * Lies over one edge of a list's viewport and turns pointer drags there into refresh states.
 * attachTo() reparents the component to the list, filters the events of the list and its viewport,
 * and follows the vertical scroll bar. Presses, moves and releases on the viewport feed the
 * PullTracker, which drives Idle, Pulling and WillRefresh, and a release past the threshold begins
 * refreshing. Each state change updates the label, calls the subclass hook, relays out, emits
 * stateChanged and calls listDidChange(); the subclass supplies the edge test, the height and the
 * texts.
 */
#include "platform/widgets/RefreshComponent.h"

#include "platform/widgets/Font.h"
#include "platform/widgets/Label.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTouchEvent>

// Transparent to the mouse so the list keeps receiving input; it stays hidden until relayout()
// gives it a height.
RefreshComponent::RefreshComponent(PullTracker::Edge edge, QWidget *parent)
    : QWidget(parent), m_edge(edge), m_tracker(edge)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stateLabel = new Label(this);
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
    m_stateLabel->setAlignment(Qt::AlignCenter);
    m_stateLabel->setFont(Font::boldSystemFontOfSize(14));
    QPalette palette = m_stateLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(90, 90, 90));
    m_stateLabel->setPalette(palette);
    hide();
}

void RefreshComponent::setRefreshingTarget(QObject *target, std::function<void()> action)
{
    m_target = target;
    m_action = std::move(action);
}

void RefreshComponent::attachTo(QAbstractScrollArea *list)
{
    // Old filters and scroll bar connections are removed first so the previous list no longer
    // drives this, and the tracker is cancelled so a drag does not carry over to the new list.
    if (m_list) {
        m_list->removeEventFilter(this);
        m_list->viewport()->removeEventFilter(this);
        disconnect(m_list->verticalScrollBar(), nullptr, this, nullptr);
    }
    m_tracker.cancel();
    m_list = list;
    if (!list) {
        hide();
        return;
    }
    // Becoming the list's child places it in list coordinates, where the viewport geometry used by
    // relayout() is given.
    setParent(list);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    QScrollBar *bar = list->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { listDidChange(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { listDidChange(); });
    relayout();
    listDidChange();
}

void RefreshComponent::beginRefreshing()
{
    if (m_state == Refreshing)
        return;
    // The state is set before the action runs, so an action that calls endRefreshing() right away
    // ends back at Idle.
    setState(Refreshing);
    if (m_target && m_action)
        m_action();
}

void RefreshComponent::endRefreshing()
{
    setState(Idle);
}

void RefreshComponent::setState(State state)
{
    // Setting the state it already has does nothing and emits no signal.
    if (state == m_state)
        return;
    const State previous = m_state;
    m_state = state;
    m_stateLabel->setText(textFor(state));
    stateDidChange(previous);
    // Layout comes after the hook because visibleHeight() depends on the new state.
    relayout();
    Q_EMIT stateChanged(state);
    listDidChange();
}

void RefreshComponent::relayout()
{
    const qreal height = m_list ? visibleHeight() : 0;
    if (height <= 0) {
        hide();
        return;
    }
    const QRect viewport = m_list->viewport()->geometry();
    // The height is capped at the viewport's height. Example: a viewport at y 0 that is 400 high
    // (bottom 399) with h 50 gives a top of 0 at the top edge and 350 at the bottom edge.
    const int h = qMin(qRound(height), viewport.height());
    const int top = m_edge == PullTracker::Edge::Top ? viewport.top() : viewport.bottom() + 1 - h;
    setGeometry(QRect(viewport.left(), top, viewport.width(), h));
    show();
    raise();
}

void RefreshComponent::pointerPressed(qreal y)
{
    m_tracker.press(y, isAtEdge());
}

void RefreshComponent::pointerMoved(qreal y)
{
    // Moves without a press that started a drag are ignored. While refreshing, the tracker still
    // follows the drag but the state stays.
    if (!m_tracker.isDragging())
        return;
    m_tracker.move(y, isAtEdge());
    if (m_state == Refreshing)
        return;
    if (m_tracker.distance() <= 0)
        setState(Idle);
    else
        setState(m_tracker.isPastThreshold() ? WillRefresh : Pulling);
    relayout();
}

void RefreshComponent::pointerReleased()
{
    if (!m_tracker.isDragging())
        return;
    // release() is called even while refreshing so that the tracker's drag ends.
    const bool reached = m_tracker.release();
    if (m_state == Refreshing)
        return;
    if (reached)
        beginRefreshing();
    else
        setState(Idle);
    relayout();
}

bool RefreshComponent::eventFilter(QObject *watched, QEvent *event)
{
    // Only these events matter. Looking at the type first also leaves the list alone while it is
    // being destroyed: its viewport still sends events from the base class destructor, when the
    // list is no longer a scroll area.
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    // m_list is a QPointer, so it is null once the list has been destroyed.
    if (!m_list)
        return QWidget::eventFilter(watched, event);
    if (watched == m_list.data()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            relayout();
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_list->viewport())
        return QWidget::eventFilter(watched, event);

    // A touch reaches a viewport that takes touch events as touch events; otherwise, or when the
    // viewport leaves it unaccepted, as mouse events made from it. Handling both is safe: the made-up
    // press repeats the touch's own press at the same place, and a second release finds no drag.
    switch (event->type()) {
    case QEvent::Resize:
        relayout();
        listDidChange();
        break;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the left button starts or ends a drag.
        if (mouse->button() == Qt::LeftButton)
            pointerPressed(mouse->globalPosition().y());
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        pointerMoved(mouse->globalPosition().y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            pointerReleased();
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->points().isEmpty())
            break;
        // Only the first touch point is followed.
        const qreal y = touch->points().first().globalPosition().y();
        if (event->type() == QEvent::TouchBegin)
            pointerPressed(y);
        else if (event->type() == QEvent::TouchUpdate)
            pointerMoved(y);
        else
            pointerReleased();
        break;
    }
    case QEvent::TouchCancel:
        // A cancelled touch leaves a running refresh alone and returns any other state to Idle.
        m_tracker.cancel();
        if (m_state != Refreshing)
            setState(Idle);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// A flat background behind the state label.
void RefreshComponent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(242, 242, 242));
}
