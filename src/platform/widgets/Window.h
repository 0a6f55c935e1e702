#pragma once

#include "platform/widgets/ViewController.h"

#include <QWidget>

// The application window: it is the screen, its size the device profile's screen bounds.
// Main thread.
class Window final : public QWidget
{
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    // The key window: the one made key last and still alive.
    [[nodiscard]] static Window *keyWindow();

    // The lowest child view (the root screen's view), or null when there is none.
    [[nodiscard]] QWidget *firstSubview() const;

    void setRootViewController(const ViewControllerPtr &vc);
    [[nodiscard]] ViewController *rootViewController() const { return m_root.get(); }

    void setBackgroundColor(const QColor &color);
    void makeKeyAndVisible();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ViewControllerPtr m_root;
};
