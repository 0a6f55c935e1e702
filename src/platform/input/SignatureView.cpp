/*
 * Draws signature strokes into a bitmap as input arrives, and keeps each stroke as a Mark so the
 * bitmap can be rebuilt at a new size. Touch and mouse events both go through strokeBegin,
 * strokeMove and strokeEnd, which feed the SignatureSmoother. Each segment it returns is appended
 * to the current Mark and painted at once, and only that rectangle is repainted. A stroke that
 * never moved is painted as a dot when it ends. ensureBitmap redraws every mark whenever the
 * widget size times the screen scale differs from the bitmap.
 */
#include "platform/input/SignatureView.h"

#include "platform/system/Device.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

SignatureView::SignatureView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_StaticContents);
    m_bitmap = renderedBitmap();
}

void SignatureView::setStrokeColor(const QColor &color)
{
    // Only marks made from now on take this colour; existing marks keep the colour stored in them,
    // so nothing is repainted.
    m_strokeColor = color;
}

void SignatureView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void SignatureView::erase()
{
    m_marks.clear();
    m_hasSignature = false;
    // A stroke in progress is ended and its final segment discarded, because the mark it would go
    // into has already been cleared.
    if (m_smoother.isActive())
        (void)m_smoother.end();
    m_bitmap.fill(Qt::transparent);
    update();
}

QImage SignatureView::signatureImage() const
{
    if (!m_hasSignature)
        return {};
    // A copy of the live bitmap when its size is current. Otherwise, as for a hidden widget not
    // yet resized, a fresh render at the current size is returned, since this const method cannot
    // replace m_bitmap.
    return m_bitmap.size() == bitmapPixels() ? m_bitmap.copy() : renderedBitmap();
}

bool SignatureView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        // One finger writes; further fingers are ignored.
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->points().isEmpty())
            return true;
        // Only the first listed point is followed, whichever finger it belongs to.
        const QPointF at = touch->points().constFirst().position();
        const auto ms = qint64(touch->timestamp());
        if (event->type() == QEvent::TouchBegin)
            strokeBegin(at, ms);
        else if (event->type() == QEvent::TouchUpdate)
            strokeMove(at, ms);
        else {
            // TouchEnd adds the last position before closing the stroke; TouchCancel closes it
            // without that point.
            if (event->type() == QEvent::TouchEnd)
                strokeMove(at, ms);
            strokeEnd();
        }
        // Accepting TouchBegin keeps the later touch events of that sequence coming to this
        // widget.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void SignatureView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    strokeBegin(event->position(), qint64(event->timestamp()));
}

void SignatureView::mouseMoveEvent(QMouseEvent *event)
{
    // strokeMove ignores moves outside an active stroke, so hovering or a right-button drag draws
    // nothing.
    strokeMove(event->position(), qint64(event->timestamp()));
}

void SignatureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    strokeMove(event->position(), qint64(event->timestamp()));
    strokeEnd();
}

void SignatureView::strokeBegin(QPointF point, qint64 ms)
{
    ensureBitmap();
    m_smoother.begin(point, ms);
    // The mark is added before any segment exists, holding the start point and dot width in case
    // the stroke ends without moving.
    m_marks.append(Mark{{}, point, m_smoother.dotWidth(), m_strokeColor});
}

void SignatureView::strokeMove(QPointF point, qint64 ms)
{
    if (!m_smoother.isActive())
        return;
    draw(m_smoother.add(point, ms));
}

void SignatureView::strokeEnd()
{
    if (!m_smoother.isActive())
        return;
    draw(m_smoother.end());
    if (m_marks.isEmpty())
        return;
    const Mark &mark = m_marks.constLast();
    // A stroke without segments is a tap: its dot is painted now, and hasSignature stays as it
    // was.
    if (mark.segments.isEmpty())
        update(paintDot(m_bitmap, mark.dot, mark.dotWidth, mark.color).toAlignedRect());
    else
        m_hasSignature = true;
}

void SignatureView::draw(const QList<SignatureSegment> &segments)
{
    if (segments.isEmpty() || m_marks.isEmpty())
        return;
    Mark &mark = m_marks.last();
    mark.segments.append(segments);
    update(paintSegments(m_bitmap, segments, mark.color).toAlignedRect());
}

QRectF SignatureView::paintMark(QImage &bitmap, const Mark &mark)
{
    if (mark.segments.isEmpty())
        return paintDot(bitmap, mark.dot, mark.dotWidth, mark.color);
    return paintSegments(bitmap, mark.segments, mark.color);
}

QRectF SignatureView::paintSegments(QImage &bitmap, const QList<SignatureSegment> &segments,
                                    const QColor &color)
{
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal scale = bitmap.devicePixelRatio();
    QRectF dirty;
    for (const SignatureSegment &segment : segments) {
        // One disc per device pixel along the curve; the discs' radii follow the width.
        const int steps = std::max(1, int(std::ceil(segment.roughLength() * scale)));
        for (int i = 0; i <= steps; ++i) {
            const qreal t = qreal(i) / steps;
            const QPointF centre = segment.pointAt(t);
            const qreal radius = segment.widthAt(t) / 2;
            painter.drawEllipse(centre, radius, radius);
            dirty |= QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        }
    }
    // One extra point on each side covers the antialiased edge of the discs.
    return dirty.adjusted(-1, -1, 1, 1);
}

QRectF SignatureView::paintDot(QImage &bitmap, QPointF point, qreal width, const QColor &color)
{
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal radius = width / 2;
    painter.drawEllipse(point, radius, radius);
    return QRectF(point - QPointF(radius + 1, radius + 1), QSizeF(2 * radius + 2, 2 * radius + 2));
}

void SignatureView::paintEvent(QPaintEvent *event)
{
    ensureBitmap();
    QPainter painter(this);
    if (m_background.alpha() > 0)
        painter.fillRect(event->rect(), m_background);
    // Only the exposed part of the bitmap is drawn, so a new piece of stroke costs a few pixels.
    const QRectF exposed = event->rect();
    const qreal scale = m_bitmap.devicePixelRatio();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source rectangle is the exposed rectangle in bitmap pixels: at scale 2, an exposed
    // (10,10,5,5) reads the pixels (20,20,10,10).
    painter.drawImage(exposed, m_bitmap, QRectF(exposed.topLeft() * scale, exposed.size() * scale));
}

void SignatureView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ensureBitmap();
}

void SignatureView::ensureBitmap()
{
    // The old bitmap is dropped and every mark, including the stroke in progress, is repainted at
    // the new size.
    if (m_bitmap.size() != bitmapPixels())
        m_bitmap = renderedBitmap();
}

QSize SignatureView::bitmapPixels() const
{
    // Each side is clamped to 1 so the image is never empty. For example, 200x100 at scale 1.5
    // gives 300x150 pixels.
    return (QSizeF(std::max(1, width()), std::max(1, height())) * Screen::scale()).toSize();
}

QImage SignatureView::renderedBitmap() const
{
    QImage bitmap(bitmapPixels(), QImage::Format_ARGB32_Premultiplied);
    bitmap.setDevicePixelRatio(Screen::scale());
    bitmap.fill(Qt::transparent);
    for (const Mark &mark : m_marks)
        paintMark(bitmap, mark);
    return bitmap;
}
