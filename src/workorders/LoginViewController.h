#pragma once

#include "base/KQViewController.h"

class Button;
class ImageView;
class TextField;
class HairlineView;
class View;

// The inspection login: staff number and password against the dealership server's inspection login;
// the reply's account goes to UserDatas and the work-order list is pushed. The server address is set
// through the address dialog, which keeps an address only after an advisor login against it succeeds.
// Main thread.
class LoginViewController final : public KQViewController
{
    Q_OBJECT
public:
    using KQViewController::KQViewController;

    // The fields, made on first use.
    [[nodiscard]] TextField *username();
    [[nodiscard]] TextField *password();
    [[nodiscard]] Button *nextbtn() const { return m_nextbtn; }

    void viewDidLoad() override;
    void backaction();
    // An empty left view of the width, always shown, so that the text starts that far in.
    void setTextFieldLeftPadding(TextField *textField, qreal width);
    void kq_bindViewModel() override;
    void setaction(Button *sender);
    void nextaction();

protected:
    [[nodiscard]] bool hidesNavigationBarWhileShown() const override { return true; }
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] TextField *makeField(TextField *&slot, const QString &name, const QString &placeholder);
    void layoutSubviews();
    // After a successful login: the work-order list over this screen.
    void pushOrderList();

    TextField *m_username = nullptr;
    TextField *m_password = nullptr;
    Button *m_nextbtn = nullptr;
    ImageView *m_background = nullptr;
    View *m_panel = nullptr;
    HairlineView *m_separator = nullptr;
    Button *m_setbtn = nullptr;
    Button *m_backbtn = nullptr;
};
