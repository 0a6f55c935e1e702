/*
 * Declares the root screen controller: the lifecycle overrides, the entry handler and the child
 * widgets it creates once and lays out again on every resize.
 */
#pragma once

#include "base/KQViewController.h"

class Button;
class ImageView;
class QLabel;

// The root screen: the advisor, inspection and web-system entries and the version label.
// Main thread.
class HomeViewController final : public KQViewController
{
    Q_OBJECT
public:
    using KQViewController::KQViewController;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLoad() override;
    // Acts on sender's tag alone: 1, 2 or any other value.
    void btnaction(Button *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Button *makeEntry(int tag, const QString &name, const QString &normal, const QString &highlighted);
    void layoutSubviews();

    // Null until viewDidLoad creates them; layoutSubviews relies on that.
    ImageView *m_background = nullptr;
    Button *m_advisor = nullptr;
    Button *m_inspection = nullptr;
    Button *m_web = nullptr;
    QLabel *m_version = nullptr;
};
