#pragma once

#include "platform/widgets/ViewController.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// The application window: it is the screen, its size the device profile's screen bounds.
// Its children stack as they come: the root screen lowest, then whatever is presented or laid over
// it later, each above the ones before - except the children kept on top, which stay above every
// other child whatever is added or raised after them.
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

    // The layers above the other children, lowest first.
    enum class Layer
    {
        Prompt,  // a prompt that nothing shown after it may cover or take taps from
        Feedback // the message overlay, over everything
    };
    // Keeps child, a direct child of this window, above every child that is not kept, until it is
    // deleted or leaves the window. Among kept children a higher layer lies above; within a layer,
    // the one kept later.
    void keepOnTop(QWidget *child, Layer layer);
    [[nodiscard]] bool isKeptOnTop(const QWidget *child) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Kept
    {
        QPointer<QWidget> widget;
        Layer layer = Layer::Prompt;
    };

    // Raises the kept children over the rest, in their order.
    void restack();

    ViewControllerPtr m_root;
    QList<Kept> m_kept;
    bool m_restacking = false;
};
