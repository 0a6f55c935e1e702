#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A plain view in the mobile style: a background colour, rounded corners that may clip the subviews,
// a border drawn over the edge, and an alpha for the view's own drawing.
// Main thread.
class View : public QWidget
{
    Q_OBJECT
public:
    explicit View(QWidget *parent = nullptr);

    // A number to find the view by among a view's descendants (viewWithTag).
    [[nodiscard]] int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The view or the first of its descendants with the tag, or null. Tag 0 finds nothing.
    [[nodiscard]] static View *viewWithTag(QWidget *root, int tag);

    void setBackgroundColor(const QColor &color);
    [[nodiscard]] QColor backgroundColor() const { return m_background; }
    void setCornerRadius(qreal radius);
    [[nodiscard]] qreal cornerRadius() const { return m_radius; }
    void setBorder(qreal width, const QColor &color);
    [[nodiscard]] qreal borderWidth() const { return m_borderWidth; }
    [[nodiscard]] QColor borderColor() const { return m_borderColor; }
    // Clips the subviews to the rounded shape.
    void setClipsToBounds(bool clips);
    [[nodiscard]] bool clipsToBounds() const { return m_clips; }
    // Multiplies the background's alpha (0 to 1); subviews are not affected.
    void setAlpha(qreal alpha);
    [[nodiscard]] qreal alpha() const { return m_alpha; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMask();

    int m_tag = 0;
    QColor m_background = Qt::transparent;
    qreal m_radius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor;
    bool m_clips = false;
    qreal m_alpha = 1.0;
};

// Puts view in the background slot of host (a table's or collection's background view): the view held
// before goes, the new one becomes host's child, fills it and lies behind host's other children. Null
// only removes the old one.
// Main thread.
void replaceBackgroundView(QPointer<QWidget> &slot, QWidget *view, QWidget *host);
