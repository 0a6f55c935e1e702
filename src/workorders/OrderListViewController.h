#pragma once

#include "base/KQViewController.h"
#include "workorders/OrderModel.h"

#include <QPointer>

class OrderListView;
class OrderListViewModel;

// "质检派单列表": the work orders waiting for final inspection. Every time it is about to appear the
// list reloads page 1 through the refresh header; a row tap opens the signing screen for that order.
// Main thread.
class OrderListViewController final : public KQViewController
{
    Q_OBJECT
public:
    using KQViewController::KQViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void kq_addSubviews() override;
    void kq_bindViewModel() override;

    [[nodiscard]] OrderListView *mainview();
    [[nodiscard]] OrderListViewModel *viewmodel();

    // The one place that opens the signing screen for a tapped order.
    void pushSigningScreen(const OrderModel &ordermodel);

Q_SIGNALS:
    // A row's order reached the screen; the signing screen opens for it.
    void signingScreenRequested(const OrderModel &ordermodel);

protected:
    // updateViewConstraints: the list view covers the whole screen.
    void resizeEvent(QResizeEvent *event) override;

private:
    OrderListView *m_mainview = nullptr;       // child, made on first use
    OrderListViewModel *m_viewmodel = nullptr; // child, made on first use
};
