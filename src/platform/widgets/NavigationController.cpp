/*
 * Keeps a stack of shared screens and moves between them. Each push or pop updates the stack at
 * once; transition then raises the screens, points the bar at the new top item, and stores the
 * closing work in m_finishStep. finishTransition runs that work either at once or when the slide
 * animation ends. Every push or pop first finishes a pending transition, so at most one is in
 * flight. An application-wide event filter blocks new presses during a slide and drives an edge
 * swipe that drags the top screen and pops it if the recognizer accepts the release.
 */
#include "platform/widgets/NavigationController.h"

#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/ProgressHUD.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QVariantAnimation>

NavigationController::NavigationController(QWidget *parent)
    : ViewController(parent), m_bar(new NavigationBar(this)), m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(kTransitionMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::finished, this, &NavigationController::finishTransition);
    // The filter is application-wide because presses go to the deepest child under the pointer;
    // eventFilter narrows them to this controller's own descendants.
    qApp->installEventFilter(this);
}

NavigationController::~NavigationController()
{
    qApp->removeEventFilter(this);
    // The screens are shared: whoever else holds one keeps it, the rest are released.
    for (const ViewControllerPtr &vc : std::as_const(m_stack))
        vc->setParent(nullptr);
}

ViewController *NavigationController::topViewController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last().get();
}

ViewController *NavigationController::visibleViewController() const
{
    // A screen presented over the controller comes first, then one presented over the top screen,
    // then the top screen itself.
    if (presentedViewController())
        return presentedViewController();
    ViewController *top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

QRect NavigationController::contentRect() const
{
    const int barHeight = m_barHidden ? 0 : int(NavigationBar::kHeight);
    return QRect(0, barHeight, width(), height() - barHeight);
}

void NavigationController::pushViewController(const ViewControllerPtr &vc, bool animated)
{
    // A screen already on the stack is ignored, so no screen appears twice.
    if (!vc || m_stack.contains(vc))
        return;
    // A slide still running is completed first, so the screen taken as from is the settled top.
    finishTransition();
    ViewController *from = topViewController();
    m_stack.append(vc);
    vc->m_navigationController = this;
    vc->setParent(this);
    vc->loadViewIfNeeded();
    // The first screen appears without a slide, because there is nothing to slide from.
    transition(from, vc.get(), true, animated && from != nullptr, {});
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated)
{
    // The root is never popped.
    if (m_stack.size() < 2)
        return nullptr;
    finishTransition();
    ViewControllerPtr popped = m_stack.takeLast();
    // The popped screen travels in released, which keeps it alive until the finish step unparents
    // it.
    transition(popped.get(), topViewController(), false, animated, {popped});
    return popped;
}

QList<ViewControllerPtr> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    return m_stack.isEmpty() ? QList<ViewControllerPtr>{}
                             : popToViewController(m_stack.first().get(), animated);
}

QList<ViewControllerPtr> NavigationController::popToViewController(ViewController *vc, bool animated)
{
    const auto it = std::find_if(m_stack.cbegin(), m_stack.cend(),
                                 [vc](const ViewControllerPtr &p) { return p.get() == vc; });
    // An unknown screen, or the current top, gives an empty list and no transition.
    if (it == m_stack.cend() || it + 1 == m_stack.cend())
        return {};
    finishTransition();
    ViewController *from = topViewController();
    // Example: with the stack A B C D and vc B, C and D are returned, and the transition runs from
    // D straight to B.
    QList<ViewControllerPtr> popped(it + 1, m_stack.cend());
    m_stack.erase(it + 1, m_stack.cend());
    transition(from, vc, false, animated, popped);
    return popped;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    m_barHidden = hidden;
    m_bar->setVisible(!hidden);
    layoutScreens();
}

void NavigationController::setInteractivePopGestureDelegate(std::function<bool()> shouldBegin)
{
    m_popGestureShouldBegin = std::move(shouldBegin);
}

bool NavigationController::isTransitioning() const
{
    // A pending finish step is what marks a transition, whether animated or not.
    return static_cast<bool>(m_finishStep);
}

void NavigationController::transition(ViewController *from, ViewController *to, bool forward, bool animated,
                                      QList<ViewControllerPtr> released)
{
    if (from)
        from->viewWillDisappear(animated);
    if (to)
        to->viewWillAppear(animated);
    m_bar->setItem(to ? to->navigationItem() : nullptr);

    const QRect area = contentRect();
    if (to) {
        // When animated, a pushed screen starts one width to the right; otherwise it is placed
        // straight in the content area.
        to->setGeometry(animated && forward ? area.translated(width(), 0) : area);
        to->show();
        to->raise();
    }
    // On a pop the leaving screen stays above the arriving one, so it can slide off over it.
    if (from && !forward)
        from->raise();
    m_bar->raise();

    // Guards are used because either screen may be destroyed before the deferred step runs.
    QPointer<ViewController> fromGuard(from);
    QPointer<ViewController> toGuard(to);
    m_finishStep = [this, fromGuard, toGuard, animated, released = std::move(released)]() mutable {
        if (fromGuard) {
            if (fromGuard != toGuard)
                fromGuard->hide();
            fromGuard->viewDidDisappear(animated);
        }
        for (const ViewControllerPtr &vc : std::as_const(released)) {
            vc->m_navigationController = nullptr;
            vc->setParent(nullptr);
        }
        released.clear();
        // layoutScreens puts every screen back in the content area, which undoes the slide
        // offsets.
        layoutScreens();
        if (toGuard)
            toGuard->viewDidAppear(animated);
    };

    if (!animated) {
        finishTransition();
        return;
    }
    // A push slides the new screen in from the right; a pop slides the old one out to the right.
    m_animation->disconnect(this, nullptr);
    connect(m_animation, &QVariantAnimation::finished, this, &NavigationController::finishTransition);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this, fromGuard, toGuard, forward](const QVariant &v) {
                const qreal t = v.toReal();
                const int w = width();
                const QRect area = contentRect();
                if (forward) {
                    if (toGuard)
                        toGuard->move(area.x() + int(w * (1 - t)), area.y());
                    if (fromGuard)
                        fromGuard->move(area.x() - int(w * 0.3 * t), area.y());
                } else {
                    if (fromGuard)
                        fromGuard->move(area.x() + int(w * t), area.y());
                    if (toGuard)
                        toGuard->move(area.x() - int(w * 0.3 * (1 - t)), area.y());
                }
            });
    m_animation->stop();
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->start();
}

void NavigationController::finishTransition()
{
    if (!m_finishStep)
        return;
    // The step is cleared before it runs, so a push or pop made from the appear and disappear
    // callbacks starts cleanly instead of running it again. The explicit reset is there because a
    // moved-from std::function is left unspecified.
    auto step = std::move(m_finishStep);
    m_finishStep = nullptr;
    if (m_animation->state() == QAbstractAnimation::Running) {
        // Signals are blocked so that stopping early does not emit finished and call back into
        // this function.
        m_animation->blockSignals(true);
        m_animation->stop();
        m_animation->blockSignals(false);
    }
    step();
    ProgressHUD::topScreenChanged();
}

void NavigationController::layoutScreens()
{
    const QRect area = contentRect();
    for (const ViewControllerPtr &vc : std::as_const(m_stack))
        vc->setGeometry(area);
    m_bar->setGeometry(0, 0, width(), int(NavigationBar::kHeight));
    m_bar->raise();
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // During a slide, laying out would snap the screens back mid-animation; the finish step lays
    // them out instead.
    if (!isTransitioning())
        layoutScreens();
}

bool NavigationController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool beginsInput =
        type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin;
    if (!beginsInput && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only input inside this controller counts, and none while something is presented over it.
    if (!widget || !(widget == this || isAncestorOf(widget)) || presentedViewController())
        return false;
    // While screens slide, neither the leaving nor the arriving one takes a new touch: a hurried second
    // tap would push or pop a second screen. Only what begins a touch is held back, so that a press
    // made before the slide still ends normally.
    if (beginsInput && isTransitioning())
        return true;
    if (type == QEvent::TouchBegin || type == QEvent::MouseButtonDblClick)
        return false;
    return handleSwipe(event);
}

bool NavigationController::handleSwipe(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The global position is mapped in because the event's local position is relative to whichever
    // child was hit.
    const QPointF position = mapFromGlobal(mouse->globalPosition());
    const auto now = qint64(mouse->timestamp());
    ViewController *top = topViewController();

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_swipeActive = false;
        if (mouse->button() != Qt::LeftButton || isTransitioning() || m_stack.size() < 2)
            return false;
        // A press the recognizer takes is dropped again when the delegate refuses it. The press
        // itself is passed on either way, so a tap still reaches its widget.
        if (m_swipe.press(position, now) && m_popGestureShouldBegin && !m_popGestureShouldBegin())
            m_swipe.cancel();
        return false;
    case QEvent::MouseMove:
        if (m_swipe.state() == EdgeSwipeRecognizer::State::Idle)
            return false;
        if (m_swipe.move(position, now)) {
            m_swipeActive = true;
            if (top) {
                const QRect area = contentRect();
                // The drag follows only rightward translation. The screen below moves from 30% of
                // the width to the left toward its place; for example, a width of 375 and a dx of
                // 150 give an offset of -int(112.5 × 0.6) = -67.
                const int dx = qMax(0, int(m_swipe.translation()));
                top->move(area.x() + dx, area.y());
                if (m_stack.size() >= 2) {
                    ViewController *below = m_stack.at(m_stack.size() - 2).get();
                    below->setGeometry(area.translated(-int(width() * 0.3 * (1 - qreal(dx) / width())), 0));
                    below->show();
                    // stackUnder keeps the revealed screen beneath the dragged one.
                    below->stackUnder(top);
                }
            }
            // Moves of an active swipe are consumed, so the widgets under the finger do not react
            // as well.
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease: {
        if (m_swipe.state() == EdgeSwipeRecognizer::State::Idle && !m_swipeActive)
            return false;
        const bool wasActive = m_swipeActive;
        m_swipeActive = false;
        if (m_swipe.release(position, now, width())) {
            // An accepted release pops the top screen with the usual slide.
            popViewControllerAnimated(true);
        } else if (wasActive) {
            // A cancelled drag snaps back: every screen returns to the content area, and the one
            // below is hidden again.
            layoutScreens();
            if (m_stack.size() >= 2)
                m_stack.at(m_stack.size() - 2)->hide();
        }
        // The release is consumed only if a drag had moved the screen.
        return wasActive;
    }
    default:
        return false;
    }
}
