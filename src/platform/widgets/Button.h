#pragma once

#include "platform/widgets/StretchableImage.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QMarginsF>

// A button in the mobile style: per-state title, title colour, image and background image; image and
// title side by side and centred, each displaced by its edge insets; a numeric tag. clicked() is the
// touch-up-inside action.
// Main thread.
class Button : public QAbstractButton
{
    Q_OBJECT
public:
    enum State
    {
        Normal,
        Highlighted,
        Selected,
        Disabled
    };

    explicit Button(QWidget *parent = nullptr);

    [[nodiscard]] int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    void setTitle(const QString &title, State state = Normal);
    [[nodiscard]] QString title(State state = Normal) const;
    void setTitleColor(const QColor &color, State state = Normal);
    [[nodiscard]] QColor titleColor(State state = Normal) const;
    void setImage(const QImage &image, State state = Normal);
    [[nodiscard]] QImage image(State state = Normal) const;
    void setBackgroundImage(const QImage &image, State state = Normal);
    // A background that keeps its caps and stretches between them.
    void setBackgroundImage(const StretchableImage &image, State state = Normal);
    [[nodiscard]] QImage backgroundImage(State state = Normal) const;
    [[nodiscard]] StretchableImage stretchableBackgroundImage(State state = Normal) const;
    void setTitleFont(const QFont &font);
    [[nodiscard]] QFont titleFont() const { return m_font; }
    void setBackgroundColor(const QColor &color);
    [[nodiscard]] QColor backgroundColor() const { return m_background; }
    void setCornerRadius(qreal radius);
    void setBorder(qreal width, const QColor &color);

    // UIKit-style edge insets: top, left, bottom, right in points.
    void setImageEdgeInsets(const QMarginsF &insets);
    [[nodiscard]] QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    void setTitleEdgeInsets(const QMarginsF &insets);
    [[nodiscard]] QMarginsF titleEdgeInsets() const { return m_titleInsets; }

    // Where the image and the title are drawn, in the button's coordinates.
    [[nodiscard]] QRectF imageRect() const;
    [[nodiscard]] QRectF titleRect() const;
    [[nodiscard]] QSizeF titleSize() const;
    [[nodiscard]] QSizeF imageSize() const;

    [[nodiscard]] State currentState() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    template <typename T> [[nodiscard]] T forState(const QMap<State, T> &map) const;

    int m_tag = 0;
    QMap<State, QString> m_titles;
    QMap<State, QColor> m_titleColors;
    QMap<State, QImage> m_images;
    QMap<State, StretchableImage> m_backgrounds;
    QFont m_font;
    QColor m_background = Qt::transparent;
    qreal m_radius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor;
    QMarginsF m_imageInsets;
    QMarginsF m_titleInsets;
};
