#pragma once

#include "platform/widgets/DynamicColor.h"
#include "platform/widgets/ViewController.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

// The bar above the screens of a navigation stack: the top screen's title and left bar button.
// Main thread.
class NavigationBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44.0;

    // The look of every bar, set once before bars are made. The bar and title colours are resolved
    // whenever a bar is drawn, and bars redraw when the application's palette changes.
    struct Appearance
    {
        DynamicColor barTintColor = QColor(Qt::white);
        bool translucent = true;
        DynamicColor titleColor = QColor(Qt::black);
        QFont titleFont;
        QColor tintColor = QColor(0, 122, 255);
    };
    [[nodiscard]] static Appearance &appearance();

    explicit NavigationBar(QWidget *parent = nullptr);
    ~NavigationBar() override;

    // Shows what the item says, following its later changes.
    void setItem(NavigationItem *item);
    [[nodiscard]] QToolButton *leftButton() const { return m_left; }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void setLeftCustomView(QWidget *view);

    QPointer<NavigationItem> m_item;
    QMetaObject::Connection m_itemConnection;
    QLabel *m_title = nullptr;
    QToolButton *m_left = nullptr;
    // The shown item's own view in the left button's place; owned by the item, not by the bar.
    QPointer<QWidget> m_leftCustom;
};
