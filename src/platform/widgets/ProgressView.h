#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A thin horizontal progress bar: a track and the filled part from the left, progress 0 to 1, set at
// once or animated.
// Main thread.
class ProgressView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 250;

    explicit ProgressView(QWidget *parent = nullptr);

    [[nodiscard]] double progress() const { return m_progress; }
    // The value the bar shows or is moving to.
    [[nodiscard]] double targetProgress() const { return m_target; }
    void setProgress(double progress, bool animated);

    void setProgressTintColor(const QColor &color);
    void setTrackTintColor(const QColor &color);

Q_SIGNALS:
    void progressChanged(double progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void display(double value);

    double m_progress = 0.0;
    double m_target = 0.0;
    QColor m_tint = QColor(0, 122, 255);
    QColor m_track = QColor(182, 182, 182);
    QVariantAnimation *m_animation = nullptr; // owned: child
};
