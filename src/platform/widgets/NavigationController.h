#pragma once

#include "platform/input/EdgeSwipeRecognizer.h"
#include "platform/widgets/ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>

class NavigationBar;
class QVariantAnimation;

// A stack of screens in one container with a navigation bar on top: push and pop (animated or not),
// swipe-back from the left edge, a bar that screens may hide.
// Main thread.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kTransitionMs = 300;

    explicit NavigationController(QWidget *parent = nullptr);
    ~NavigationController() override;

    virtual void pushViewController(const ViewControllerPtr &vc, bool animated);
    ViewControllerPtr popViewControllerAnimated(bool animated);
    QList<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);
    QList<ViewControllerPtr> popToViewController(ViewController *vc, bool animated);

    [[nodiscard]] const QList<ViewControllerPtr> &viewControllers() const { return m_stack; }
    [[nodiscard]] ViewController *topViewController() const;
    // The top screen, or what it presents.
    [[nodiscard]] ViewController *visibleViewController() const;

    [[nodiscard]] NavigationBar *navigationBar() const { return m_bar; }
    [[nodiscard]] bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated);

    // Asked before a swipe from the left edge starts to pop; no delegate lets every swipe start.
    void setInteractivePopGestureDelegate(std::function<bool()> shouldBegin);
    [[nodiscard]] bool isTransitioning() const;

    // The area screens occupy: below the bar when it shows.
    [[nodiscard]] QRect contentRect() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Moves from the screen that shows to the new top screen; 'forward' for a push.
    void transition(ViewController *from, ViewController *to, bool forward, bool animated,
                    QList<ViewControllerPtr> released);
    void finishTransition();
    void layoutScreens();
    bool handleSwipe(QEvent *event);

    QList<ViewControllerPtr> m_stack;
    NavigationBar *m_bar = nullptr;
    bool m_barHidden = false;
    std::function<bool()> m_popGestureShouldBegin;

    QVariantAnimation *m_animation = nullptr;
    std::function<void()> m_finishStep;

    EdgeSwipeRecognizer m_swipe; // timed by the input events, not by when the loop gets to them
    bool m_swipeActive = false;
};
