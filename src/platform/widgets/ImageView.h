#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

class QTimer;

// Shows an image in one of the mobile content modes over an optional background colour.
// Main thread.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    enum ContentMode
    {
        ScaleToFill,
        ScaleAspectFit,
        ScaleAspectFill,
        Center
    };

    explicit ImageView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    [[nodiscard]] QImage image() const { return m_image; }
    void setContentMode(ContentMode mode);
    [[nodiscard]] ContentMode contentMode() const { return m_mode; }
    void setBackgroundColor(const QColor &color);
    [[nodiscard]] QColor backgroundColor() const { return m_background; }

    // Where the image is drawn, in the view's coordinates.
    [[nodiscard]] QRectF imageRect() const;

    // Frames shown in turn, all of them once per duration (seconds), while animating; in between the
    // image shows. Starting without frames does nothing.
    void setAnimationImages(const QList<QImage> &images);
    [[nodiscard]] QList<QImage> animationImages() const { return m_frames; }
    void setAnimationDuration(qreal seconds);
    [[nodiscard]] qreal animationDuration() const { return m_duration; }
    void startAnimating();
    void stopAnimating();
    [[nodiscard]] bool isAnimating() const;

Q_SIGNALS:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QImage shownImage() const;

    QImage m_image;
    QList<QImage> m_frames;
    qreal m_duration = 0; // 0: 1/30 s a frame
    int m_frame = 0;
    QTimer *m_animation = nullptr; // a child
    ContentMode m_mode = ScaleToFill;
    QColor m_background = Qt::transparent;
};
