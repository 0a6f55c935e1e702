#pragma once

#include "common/PopupView.h"
#include "platform/widgets/View.h"

#include <QFont>
#include <QRect>

class Button;
class TextField;

// The older server-address dialog: server address, staff number and password in framed rows, laid out
// by fixed frames per device kind. "确定" reports the first empty field in a small overlay on the root
// screen's view; with all three filled it closes, logs in against the typed address with the staff
// number and the password digest, stores the address only when that login succeeds, and ends its
// spinner either way. Nothing in the application opens it. Made with KQView::init<UpIpAlert>(), then
// show(); used once.
// Main thread.
class UpIpAlert final : public PopupView
{
    Q_OBJECT
public:
    static constexpr int kMessageMs = 1000;

    explicit UpIpAlert(QWidget *parent = nullptr);

    // The first subview of the key window (the root screen's view).
    [[nodiscard]] QWidget *topView() const override;

    // "取消".
    void cancelaction();
    // "确定": the field checks, then the login.
    void shureaction();

    [[nodiscard]] TextField *ipaddress() const { return m_ipaddress; }
    [[nodiscard]] TextField *myname() const { return m_myname; }
    [[nodiscard]] TextField *password() const { return m_password; }
    [[nodiscard]] int oneheight() const { return m_oneheight; }
    [[nodiscard]] int btnheight() const { return m_btnheight; }
    [[nodiscard]] QFont myfont() const { return m_myfont; }

protected:
    [[nodiscard]] QSizeF cardSize() const override;
    void loadCardContent(View *card) override;

private:
    // The sizes of the device kind.
    void measure();
    [[nodiscard]] TextField *addRow(View *card, int y, const QString &name, const QString &placeholder);
    // A message in the overlay of the root screen's view, gone after a second.
    void showMessage(const QString &text) const;

    TextField *m_myname = nullptr;
    TextField *m_password = nullptr;
    TextField *m_ipaddress = nullptr;
    QRect m_rect;
    int m_oneheight = 0;
    int m_jian = 0; // kept, never read
    int m_btnheight = 0;
    QFont m_myfont;
};
