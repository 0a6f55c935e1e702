#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// Shows an image in one of the mobile content modes over an optional background colour.
// Main thread.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    enum ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

    explicit ImageView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    [[nodiscard]] QImage image() const { return m_image; }
    void setContentMode(ContentMode mode);
    [[nodiscard]] ContentMode contentMode() const { return m_mode; }
    void setBackgroundColor(const QColor &color);
    [[nodiscard]] QColor backgroundColor() const { return m_background; }

    // Where the image is drawn, in the view's coordinates.
    [[nodiscard]] QRectF imageRect() const;

Q_SIGNALS:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    ContentMode m_mode = ScaleToFill;
    QColor m_background = Qt::transparent;
};
