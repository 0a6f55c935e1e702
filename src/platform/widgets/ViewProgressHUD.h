#pragma once

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QTimer;
class QVariantAnimation;

// A progress overlay attached to one view, apart from the window-wide ProgressHUD: a dark rounded
// box in the middle of the view with a spinner and a label, or the label alone. It covers the view
// while it shows, so the view takes no touches. Shown and hidden with a short fade; once hidden it
// is deleted.
// Main thread.
class ViewProgressHUD final : public QWidget
{
    Q_OBJECT
public:
    enum class Mode
    {
        Indeterminate,
        Text
    };

    static constexpr int kFadeMs = 300;

    // A new overlay over the whole view, on top of its children, in spinner mode.
    [[nodiscard]] static ViewProgressHUD *showHUDAddedTo(QWidget *view, bool animated);

    void setMode(Mode mode);
    [[nodiscard]] Mode mode() const { return m_mode; }
    void setLabelText(const QString &text);
    [[nodiscard]] QString labelText() const { return m_text; }

    // Fades out after the delay (milliseconds), then deletes itself. A later call replaces the
    // pending one.
    void hideAnimated(bool animated, int afterDelayMs = 0);
    // A hide has started or is pending.
    [[nodiscard]] bool isHiding() const { return m_hiding; }
    // The box in the overlay's coordinates.
    [[nodiscard]] QRectF boxRect() const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    explicit ViewProgressHUD(QWidget *view);
    void fade(qreal to, bool animated);
    // The label's size in the overlay's font.
    [[nodiscard]] QSizeF textSize() const;

    Mode m_mode = Mode::Indeterminate;
    QString m_text;
    mutable std::optional<QSizeF> m_textSize; // measured on first use after a change
    qreal m_angle = 0.0;
    bool m_hiding = false;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QVariantAnimation *m_spin = nullptr;
    QTimer *m_hideTimer = nullptr;
    QPointer<QVariantAnimation> m_fade;
};
