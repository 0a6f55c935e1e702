/*
 * Draws the bar and keeps its title and left button in step with the current navigation item.
 * setItem follows the item's changed signal, and refresh reads the shared appearance and the item
 * again each time. A left item with its own view puts that view in the button's place without
 * taking ownership; otherwise the button shows the named image, tinted. Palette changes call
 * refresh so that dynamic colours are resolved again.
 */
#include "platform/widgets/NavigationBar.h"

#include "platform/widgets/Image.h"
#include "platform/widgets/Label.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// Bar button images are templates: their shape drawn in the bar's tint colour.
QIcon tinted(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return {};
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    // SourceIn keeps the image's alpha and replaces its colour, so only the shape's pixels take
    // the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(copy.rect(), color);
    painter.end();
    return QIcon(QPixmap::fromImage(copy));
}

} // namespace

NavigationBar::Appearance &NavigationBar::appearance()
{
    static Appearance instance;
    return instance;
}

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent), m_title(new Label(this)), m_left(new QToolButton(this))
{
    setObjectName(QStringLiteral("navigationBar"));
    m_title->setObjectName(QStringLiteral("navigationTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_left->setObjectName(QStringLiteral("leftBarButton"));
    m_left->setAutoRaise(true);
    m_left->setFocusPolicy(Qt::NoFocus);
    m_left->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_left->hide();
    connect(m_left, &QToolButton::clicked, this, [this] {
        // The item is asked again at click time, so a button that changed since the last refresh
        // runs its current action.
        if (m_item && m_item->leftBarButtonItem().action)
            m_item->leftBarButtonItem().action();
    });
}

NavigationBar::~NavigationBar()
{
    // The item owns its view: hand it back rather than delete it with the bar's children.
    setLeftCustomView(nullptr);
}

void NavigationBar::setItem(NavigationItem *item)
{
    // Dropping the old connection keeps a previously shown item's changes from refreshing this
    // bar.
    disconnect(m_itemConnection);
    m_item = item;
    if (item)
        m_itemConnection = connect(item, &NavigationItem::changed, this, &NavigationBar::refresh);
    refresh();
}

void NavigationBar::refresh()
{
    const Appearance &look = appearance();
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, look.titleColor.resolved());
    m_title->setPalette(p);
    m_title->setFont(look.titleFont);
    m_title->setText(m_item ? m_item->title() : QString());

    const BarButtonItem left = m_item ? m_item->leftBarButtonItem() : BarButtonItem{};
    setLeftCustomView(left.customView.get());
    // A null item, or one with a custom view, hides the tool button; the custom view already
    // stands in its place.
    if (left.isNull() || left.customView) {
        m_left->hide();
    } else {
        const QImage image = Image::named(left.imageName);
        m_left->setIcon(tinted(image, look.tintColor));
        m_left->setIconSize(Image::pointSize(image).toSize());
        m_left->show();
    }
    update();
}

bool NavigationBar::event(QEvent *event)
{
    // The base class handles the event first. Both children are checked because refresh uses them,
    // and this override can run while the constructor is still creating them.
    const bool handled = QWidget::event(event);
    // A change of appearance reaches the widgets as a palette change: the colours are looked up again.
    if ((event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) &&
        m_title && m_left)
        refresh();
    return handled;
}

void NavigationBar::setLeftCustomView(QWidget *view)
{
    // A previous custom view is hidden and unparented, not deleted, because the item owns it.
    if (m_leftCustom && m_leftCustom != view) {
        m_leftCustom->hide();
        m_leftCustom->setParent(nullptr);
    }
    m_leftCustom = view;
    if (!view)
        return;
    if (view->parentWidget() != this)
        view->setParent(this);
    // It takes the button's current frame; resizeEvent keeps the two matched afterwards.
    view->setGeometry(m_left->geometry());
    view->show();
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button is 44 wide at x 8, and the title spans from 60 to 60 short of the right edge, for
    // example 60 to 315 in a bar 375 wide.
    m_left->setGeometry(8, 0, 44, height());
    if (m_leftCustom)
        m_leftCustom->setGeometry(m_left->geometry());
    m_title->setGeometry(60, 0, width() - 120, height());
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor bar = appearance().barTintColor.resolved();
    if (appearance().translucent)
        bar.setAlphaF(0.94);
    painter.fillRect(rect(), bar);
    // The bar's bottom hairline.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(0, 0, 0, 76));
}
