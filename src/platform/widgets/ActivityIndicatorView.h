#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// The system's small spinning indicator: twelve spokes, in grey, drawn 20 points wide at the centre
// of the view whatever its size; the brightest spoke steps round once a second. Hidden while stopped.
// Main thread.
class ActivityIndicatorView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSpokes = 12;
    static constexpr int kPeriodMs = 1000;

    explicit ActivityIndicatorView(QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    [[nodiscard]] bool isAnimating() const { return m_timer.isActive(); }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
    QColor m_color = QColor(128, 128, 128);
};
