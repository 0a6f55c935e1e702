#pragma once

#include "common/PopupView.h"
#include "platform/widgets/View.h" // PopupView::coverView() needs the complete type

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <functional>

class Button;
class SignatureView;

// The signature dialog: a person writes a signature on the pad and "确定" hands it to the caller as
// the Base64 text of a PNG image. Made for one signing with KQView::init<SignAlert>(): shown with
// show(), then given its completion; closed by "取消", or by "确定" on a signed pad.
// Main thread.
class SignAlert final : public PopupView
{
    Q_OBJECT
public:
    using Completion = std::function<void(const QString &signature)>;

    // The size in points of the image handed to the caller.
    static constexpr QSizeF kSignatureSize{329.5, 125};

    explicit SignAlert(QWidget *parent = nullptr);

    // Receives the signature text, at most once per dialog, right after the dialog began to close.
    void setShureblock(Completion block) { m_shureblock = std::move(block); }
    [[nodiscard]] const Completion &shureblock() const { return m_shureblock; }

    [[nodiscard]] SignatureView *signview() const { return m_signview; }

    // "取消": closes the dialog; the completion is not called.
    void cancelaction();
    // "重写": erases the pad; the dialog stays open.
    void againaction();
    // "确定": without a signature on the pad (or without a completion) nothing happens; otherwise the
    // dialog starts closing and the completion gets the signature text.
    void nextaction();

    // The image redrawn into a transparent bitmap of the size in points at the screen's scale, stretched
    // to fill it. A fractional pixel size is rounded up, so the drawing's last partial pixel is kept.
    [[nodiscard]] static QImage imageWithImageSimple(const QImage &image, QSizeF size);
    // The signature as sent: redrawn at kSignatureSize, PNG, standard Base64 on one line.
    [[nodiscard]] static QString signatureText(const QImage &signature);

protected:
    [[nodiscard]] QSizeF cardSize() const override;
    void loadCardContent(View *card) override;

private:
    [[nodiscard]] Button *makeButton(const QString &title, void (SignAlert::*action)(), QWidget *bar);

    Completion m_shureblock;
    // Owned by the card.
    SignatureView *m_signview = nullptr;
    // Set once the completion has been called: a second "确定" during the fade-out does nothing.
    bool m_finished = false;
};
