#pragma once

#include "common/PopupView.h"

#include <QString>

#include <functional>

class Button;
class QLabel;
class TextField;

// The server-address dialog: the user types the dealership server's address, a job number and a
// password; "确定" hands the three texts, exactly as typed, to the completion and closes the dialog.
// It neither checks nor stores them. Made with KQView::init<SetIPAlert>(), then show(); each dialog
// is used once.
// Main thread.
class SetIPAlert final : public PopupView
{
    Q_OBJECT
public:
    using ShureipBlock =
        std::function<void(const QString &address, const QString &jobNumber, const QString &password)>;

    explicit SetIPAlert(QWidget *parent = nullptr);

    // Read when "确定" is tapped; may be set after show().
    void setShureipblock(ShureipBlock block) { m_shureipblock = std::move(block); }

    // The fields, made on first use.
    [[nodiscard]] TextField *iptextfield();
    [[nodiscard]] TextField *usernamefield();
    [[nodiscard]] TextField *paswordfield();

    // "确定": every field must hold text; then the completion (when one is set) and dismiss.
    void nextaction();

protected:
    [[nodiscard]] QSizeF cardSize() const override;
    void loadCardContent(View *card) override;

private:
    [[nodiscard]] TextField *makeField(TextField *&slot, const QString &name, const QString &placeholder);

    TextField *m_iptextfield = nullptr;
    TextField *m_usernamefield = nullptr;
    TextField *m_paswordfield = nullptr;
    ShureipBlock m_shureipblock;
};
