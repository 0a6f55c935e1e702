#pragma once

#include "platform/widgets/NavigationController.h"

// The application's only navigation stack: one bar look for all bars, swipe-back only on pushed
// screens, and the hides-bottom-bar flag on every pushed screen.
// Main thread.
class LZNavigationController final : public NavigationController
{
    Q_OBJECT
public:
    // Sets the look of every navigation bar; runs once.
    static void initialize();
    [[nodiscard]] static std::shared_ptr<LZNavigationController> initWithRootViewController(const ViewControllerPtr &root);

    void viewDidLoad() override;
    [[nodiscard]] bool gestureRecognizerShouldBegin() const;
    void pushViewController(const ViewControllerPtr &vc, bool animated) override;
    void back();

    // Use initWithRootViewController.
    explicit LZNavigationController(QWidget *parent = nullptr);
};
