#pragma once

#include "platform/widgets/ViewController.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Button;
class QLabel;

// The system alert: a modal card with a title, a message and one or more buttons over a dimmed
// window. It is a screen presented over the window, so while it shows it is the presented controller
// of whoever presented it. A tap on a button closes the alert first and then runs that button's
// handler. Two buttons sit side by side in the order added; three or more are stacked, with the
// cancel-style one last. The alert's own fonts are not scaled with the screens' fonts.
// Main thread.
class AlertController final : public ViewController
{
    Q_OBJECT
public:
    enum class ActionStyle
    {
        Default,
        Cancel
    };

    explicit AlertController(const QString &title, const QString &message, QWidget *parent = nullptr);

    [[nodiscard]] static std::shared_ptr<AlertController> alertControllerWithTitle(const QString &title,
                                                                                   const QString &message);

    // Adds a button; returns its index (0 for the first).
    int addAction(const QString &title, ActionStyle style, std::function<void()> handler = {});
    [[nodiscard]] int numberOfActions() const { return int(m_actions.size()); }
    [[nodiscard]] QString actionTitle(int index) const;
    // The index of the first cancel-style button, or -1.
    [[nodiscard]] int cancelButtonIndex() const;
    // The button of the action, named "alertButton<index>".
    [[nodiscard]] Button *actionButton(int index) const;

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString message() const { return m_message; }

    // Presents the alert over the key window's topmost presented controller (what the older alert
    // view's "show" did). Does nothing without a key window.
    static void presentOverWindow(const std::shared_ptr<AlertController> &alert);

    // Closes the alert as if the button had been tapped: dismisses it, then runs the button's handler.
    void tapAction(int index);

    // The window's root controller followed through its presented controllers to the last one.
    [[nodiscard]] static ViewController *topPresentedController();

    void viewDidLoad() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Action
    {
        QString title;
        ActionStyle style = ActionStyle::Default;
        std::function<void()> handler;
        Button *button = nullptr;
    };

    void layoutCard();
    // The buttons in the order they are laid out.
    [[nodiscard]] QList<int> displayOrder() const;

    QString m_title;
    QString m_message;
    QList<Action> m_actions;
    QWidget *m_card = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QList<QWidget *> m_separators;
};
