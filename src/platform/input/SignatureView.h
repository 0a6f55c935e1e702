#pragma once

#include "platform/input/SignatureSmoother.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

// The signature pad: a finger (touch) or the mouse writes strokes that look like handwriting. The
// strokes are drawn as they come into a backing bitmap at the screen's scale, so a stroke never
// waits for the whole signature to be redrawn.
// Main thread.
class SignatureView : public QWidget
{
    Q_OBJECT
public:
    explicit SignatureView(QWidget *parent = nullptr);

    // Colour of strokes drawn from now on.
    void setStrokeColor(const QColor &color);
    [[nodiscard]] QColor strokeColor() const { return m_strokeColor; }
    // Painted under the strokes; not part of the signature image. Clear by default.
    void setBackgroundColor(const QColor &color);
    [[nodiscard]] QColor backgroundColor() const { return m_background; }

    // Removes every stroke and dot; the pad has no signature afterwards.
    void erase();
    // True once a stroke has been drawn with a drag since the pad was made or last erased; the dot
    // of a tap does not count.
    [[nodiscard]] bool hasSignature() const { return m_hasSignature; }
    // The strokes on a transparent background at the screen's scale (the device pixel ratio set),
    // the size of the pad; a null image when the pad has no signature.
    [[nodiscard]] QImage signatureImage() const;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What has been drawn, kept to redraw the bitmap when the pad changes size.
    struct Mark
    {
        QList<SignatureSegment> segments; // empty for a dot
        QPointF dot;
        qreal dotWidth = 0;
        QColor color;
    };

    // Times are the events' own (milliseconds), so the width follows the pace of the hand rather
    // than when the events happen to be handled.
    void strokeBegin(QPointF point, qint64 ms);
    void strokeMove(QPointF point, qint64 ms);
    void strokeEnd();
    void draw(const QList<SignatureSegment> &segments);
    // Painters into a bitmap; each returns the rectangle it touched, in points.
    static QRectF paintMark(QImage &bitmap, const Mark &mark);
    static QRectF paintSegments(QImage &bitmap, const QList<SignatureSegment> &segments, const QColor &color);
    static QRectF paintDot(QImage &bitmap, QPointF point, qreal width, const QColor &color);
    // A transparent bitmap of the pad's current size at the screen's scale, the marks drawn on it.
    [[nodiscard]] QImage renderedBitmap() const;
    [[nodiscard]] QSize bitmapPixels() const;
    // Makes the bitmap match the pad's current size, redrawing what is on it. A hidden widget
    // gets its resize event only when shown, so drawing and reading check the size themselves.
    void ensureBitmap();

    SignatureSmoother m_smoother;
    QImage m_bitmap;
    QList<Mark> m_marks;
    QColor m_strokeColor = Qt::black;
    QColor m_background = Qt::transparent;
    bool m_hasSignature = false;
};
