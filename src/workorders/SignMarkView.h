#pragma once

#include <QPointF>
#include <QWidget>

class ImageView;
class QLabel;

// A signature-position mark on a page: a clear box with a black hairline border, 30 high and the
// name's width + 40 wide, the inspector's name in the system font of design size 20 centred on the
// marked point and the box vertically centred on it, and a "delete" icon of 30 x 30 in its top right
// corner that reports a single tap. Its sizes are fixed, not scaled. The box takes touches.
// Main thread.
class SignMarkView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 30.0;
    static constexpr qreal kExtraWidth = 40.0;
    static constexpr qreal kIconSide = 30.0;
    static constexpr qreal kFontSize = 20.0;

    // A mark for point (x, y) of page, added to page and shown.
    SignMarkView(const QString &name, QPointF point, QWidget *page);

    // The box's frame for a name at a point, in the page's coordinates.
    [[nodiscard]] static QRectF frameFor(const QString &name, QPointF point);
    // The width of the name in the mark's font.
    [[nodiscard]] static qreal textWidth(const QString &name);

    [[nodiscard]] QPointF point() const { return m_point; }
    [[nodiscard]] QLabel *label() const { return m_label; }
    [[nodiscard]] ImageView *deleteIcon() const { return m_icon; }

    // The entry of the mark list this view stands for.
    [[nodiscard]] quint64 entryId() const { return m_entryId; }
    void setEntryId(quint64 id) { m_entryId = id; }

Q_SIGNALS:
    // A single tap on the delete icon.
    void deleteTapped();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointF m_point;
    QLabel *m_label = nullptr;   // child
    ImageView *m_icon = nullptr; // child
    quint64 m_entryId = 0;
};
