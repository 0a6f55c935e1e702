#pragma once

#include "platform/widgets/ViewController.h"

// Base of every screen: after the whole viewDidLoad chain has returned it runs kq_addSubviews() and
// then kq_bindViewModel(); a screen pushed onto a stack (not its root) gets the "backimg" back button.
// Main thread.
class KQViewController : public ViewController
{
    Q_OBJECT
public:
    explicit KQViewController(QWidget *parent = nullptr);
    // The view model is not kept by this base.
    explicit KQViewController(QObject *viewModel, QWidget *parent = nullptr);

    void viewDidLoad() override;
    virtual void backBtn();
    virtual void kq_addSubviews() {}
    virtual void kq_bindViewModel() {}
    void didReceiveMemoryWarning() override;

    // Full-screen screens hide the navigation bar from viewWillAppear and show it again from
    // viewWillDisappear, so the screen they return to finds the bar as it left it.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    [[nodiscard]] virtual bool hidesNavigationBarWhileShown() const { return false; }
};
