#pragma once

#include "common/PopupView.h"
#include "platform/widgets/View.h"

#include <QPointer>
#include <QString>

#include <optional>

class Button;
class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;

// The update prompt: the new version's name, up to five lines of release notes, "立即更新" that opens
// the download link, and a close button above the card's corner that a forced update hides (a red
// notice shows instead). It takes no keyboard and ignores taps beside the card. Once shown, it and its
// cover stay above every screen, bar and dialog that comes after them in the window (only the message
// overlay lies above), so nothing can cover it or take its taps: a forced prompt is left only through
// its update button. Made with KQView::init<UpdateAlert>(), then show(name, note, url, must); used once.
// Main thread.
class UpdateAlert final : public PopupView
{
    Q_OBJECT
public:
    static constexpr int kMaxNoteLines = 5;

    explicit UpdateAlert(QWidget *parent = nullptr);

    // Fills the prompt (a missing part stays empty) and shows it: the cover and the close button fade
    // in while the card pops in.
    void show(const std::optional<QString> &version, const std::optional<QString> &content,
              const std::optional<QString> &url, bool must);

    // Fades the close button out with the cover and the card; from now on the prompt takes no input.
    void dismiss() override;
    // The close button's action.
    void deleteaction();
    // The update button's action: dismiss, then hand the link to the desktop when it is an http or
    // https address (the version file comes from outside; anything else only closes the prompt).
    void shureaction();

    [[nodiscard]] QLabel *versionlab() const { return m_versionlab; }
    [[nodiscard]] View *centerview() const { return m_centerview; }
    [[nodiscard]] QLabel *mustlab() const { return m_mustlab; }
    [[nodiscard]] Button *deletebtn() const { return m_deletebtn; }
    [[nodiscard]] Button *updateButton() const { return m_updateButton; }
    [[nodiscard]] QString ipaurl() const { return m_ipaurl; }
    [[nodiscard]] bool mustto() const { return m_mustto; }
    // The close button's alpha now (0 to 1).
    [[nodiscard]] qreal deleteButtonAlpha() const;

protected:
    [[nodiscard]] QSizeF cardSize() const override;
    void loadCardContent(View *card) override;

private:
    // Places the card's content for the texts it holds now (an empty label takes no height).
    void layoutCard();
    void fadeDeleteButton(qreal to, int ms);

    QLabel *m_title = nullptr;
    QLabel *m_versionlab = nullptr;
    QLabel *m_features = nullptr;
    View *m_centerview = nullptr;
    QLabel *m_mustlab = nullptr;
    Button *m_updateButton = nullptr;
    Button *m_deletebtn = nullptr;
    QGraphicsOpacityEffect *m_deleteAlpha = nullptr;
    QPointer<QVariantAnimation> m_deleteFade;
    QString m_ipaurl;
    bool m_mustto = false;
};
