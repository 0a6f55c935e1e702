#pragma once

#include <QSizeF>
#include <QtGlobal>

class QWidget;

// Reads or changes one part of a view's frame (in its parent's coordinates) or of its centre; a
// setter keeps every other part as it was. Views lie on whole points, so set values are rounded.
// Main thread.
class UIViewExtension final
{
public:
    [[nodiscard]] static qreal x(const QWidget *view);
    static void setX(QWidget *view, qreal x);
    [[nodiscard]] static qreal y(const QWidget *view);
    static void setY(QWidget *view, qreal y);
    [[nodiscard]] static qreal width(const QWidget *view);
    static void setWidth(QWidget *view, qreal width);
    [[nodiscard]] static qreal height(const QWidget *view);
    static void setHeight(QWidget *view, qreal height);
    [[nodiscard]] static qreal centerX(const QWidget *view);
    static void setCenterX(QWidget *view, qreal centerX);
    [[nodiscard]] static qreal centerY(const QWidget *view);
    static void setCenterY(QWidget *view, qreal centerY);
    [[nodiscard]] static QSizeF size(const QWidget *view);
    static void setSize(QWidget *view, QSizeF size);

    UIViewExtension() = delete;
};
