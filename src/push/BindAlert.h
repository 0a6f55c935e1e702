#pragma once

#include "common/PopupView.h"

#include <QPointer>
#include <QString>

#include <functional>

class Button;
class QLabel;
class TextField;
class View;

// The credential dialog of the push screen: a heading, a gear button that leads to the server-address
// dialog, a staff-number field and a password field, "取消" and "确定". It checks only that both
// fields are filled and hands the two texts as typed to bindblock; what they are used for is the
// caller's business. Made with KQView::init<BindAlert>(), shown with show(text), gone once closed.
// Main thread.
class BindAlert final : public PopupView
{
    Q_OBJECT
public:
    using BindBlock = std::function<void(const QString &username, const QString &password)>;
    using SetIpBlock = std::function<void()>;

    explicit BindAlert(QWidget *parent = nullptr);

    // Sets the heading, then shows the dialog as the frame does.
    void show(const QString &text);

    // "确定": both fields filled and a bindblock set -> bindblock(texts as typed), then dismiss.
    void nextaction();
    // The gear button: with a setipblock, runs it and then dismiss; otherwise nothing.
    void setip();

    void setBindblock(BindBlock block) { m_bindblock = std::move(block); }
    void setSetipblock(SetIpBlock block) { m_setipblock = std::move(block); }

    [[nodiscard]] QLabel *title() const { return m_title; }
    // Made on first access.
    [[nodiscard]] TextField *usernamefield();
    [[nodiscard]] TextField *paswordfield();

protected:
    [[nodiscard]] QSizeF cardSize() const override;
    void loadCardContent(View *card) override;

private:
    void layoutTitle();

    QLabel *m_title = nullptr;
    View *m_fieldBox = nullptr;
    TextField *m_usernamefield = nullptr;
    TextField *m_paswordfield = nullptr;
    BindBlock m_bindblock;
    SetIpBlock m_setipblock;
};
