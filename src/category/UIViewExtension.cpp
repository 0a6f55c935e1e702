/*
 * Offers point-style accessors over a widget's geometry. Each getter reads geometry() as a QRectF.
 * Each setter changes one part of that rectangle and writes it back through setFrame, which rounds
 * every component to a whole pixel.
 */
#include "category/UIViewExtension.h"

#include <QWidget>

namespace {

QRectF frame(const QWidget *view)
{
    return QRectF(view->geometry());
}

void setFrame(QWidget *view, const QRectF &frame)
{
    // Each component is rounded on its own; e.g. x 10.5 and width 20.4 become 11 and 20, so the
    // right edge is not taken from the unrounded rectangle.
    view->setGeometry(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()));
}

} // namespace

qreal UIViewExtension::x(const QWidget *view)
{
    return frame(view).x();
}

void UIViewExtension::setX(QWidget *view, qreal x)
{
    QRectF f = frame(view);
    // moveLeft keeps the width, so the view slides rather than stretches.
    f.moveLeft(x);
    setFrame(view, f);
}

qreal UIViewExtension::y(const QWidget *view)
{
    return frame(view).y();
}

void UIViewExtension::setY(QWidget *view, qreal y)
{
    QRectF f = frame(view);
    f.moveTop(y);
    setFrame(view, f);
}

qreal UIViewExtension::width(const QWidget *view)
{
    return frame(view).width();
}

void UIViewExtension::setWidth(QWidget *view, qreal width)
{
    QRectF f = frame(view);
    // setWidth keeps the left edge fixed, so the view grows or shrinks to the right.
    f.setWidth(width);
    setFrame(view, f);
}

qreal UIViewExtension::height(const QWidget *view)
{
    return frame(view).height();
}

void UIViewExtension::setHeight(QWidget *view, qreal height)
{
    QRectF f = frame(view);
    f.setHeight(height);
    setFrame(view, f);
}

qreal UIViewExtension::centerX(const QWidget *view)
{
    return frame(view).center().x();
}

void UIViewExtension::setCenterX(QWidget *view, qreal centerX)
{
    QRectF f = frame(view);
    // The current centre's y is passed back in, so only the horizontal position changes and the
    // size stays the same.
    f.moveCenter(QPointF(centerX, f.center().y()));
    setFrame(view, f);
}

qreal UIViewExtension::centerY(const QWidget *view)
{
    return frame(view).center().y();
}

void UIViewExtension::setCenterY(QWidget *view, qreal centerY)
{
    QRectF f = frame(view);
    f.moveCenter(QPointF(f.center().x(), centerY));
    setFrame(view, f);
}

QSizeF UIViewExtension::size(const QWidget *view)
{
    return frame(view).size();
}

void UIViewExtension::setSize(QWidget *view, QSizeF size)
{
    QRectF f = frame(view);
    f.setSize(size);
    setFrame(view, f);
}
