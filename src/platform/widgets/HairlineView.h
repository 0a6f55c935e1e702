#pragma once

#include "platform/widgets/View.h"

#include <QRectF>

// A line in its background colour that may be thinner than a point: one device pixel is 1 / scale
// points. Widgets lie on whole points, so the view takes the whole points that hold the line and
// paints the line alone, its edges on the screen's device pixels.
// Main thread.
class HairlineView final : public View
{
    Q_OBJECT
public:
    explicit HairlineView(QWidget *parent = nullptr);

    // The line's frame in the parent's coordinates. Its edges move to the nearest device pixel, and it
    // keeps at least one device pixel each way.
    void setLineFrame(const QRectF &frame);
    [[nodiscard]] QRectF lineFrame() const { return m_line; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF m_line;
};
