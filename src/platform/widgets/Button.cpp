/*
 * Draws a button whose title, title colour, image and background are each kept per state in a map.
 * The state comes from the widget's enabled, pressed and checked flags, and a state with no entry
 * of its own falls back to the Normal one. Layout centres the image and title together as one row,
 * image on the left, and shifts each by half the difference of its opposite insets. Painting goes
 * clip, fill, stretched background, image, title, then a border drawn outside the clip.
 */
#include "platform/widgets/Button.h"

#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

Button::Button(QWidget *parent) : QAbstractButton(parent), m_font(Font::plainSystemFontOfSize(15))
{
    setFocusPolicy(Qt::NoFocus);
    // White is the title colour of every state until another is set.
    m_titleColors.insert(Normal, Qt::white);
}

template <typename T> T Button::forState(const QMap<State, T> &map) const
{
    // A state without its own value shows the normal one, as on the mobile platform.
    const State state = currentState();
    if (auto it = map.constFind(state); it != map.constEnd())
        return *it;
    // A map with no Normal entry gives a default-constructed value, such as a null image or an
    // empty title.
    return map.value(Normal);
}

void Button::setTitle(const QString &title, State state)
{
    m_titles.insert(state, title);
    // Only the normal title is passed on to QAbstractButton's text; the other titles are used only
    // when painting.
    if (state == Normal)
        setText(title);
    update();
}

QString Button::title(State state) const
{
    // An unset normal title is empty; any other unset state reads the normal title.
    return m_titles.value(state, state == Normal ? QString() : m_titles.value(Normal));
}

void Button::setTitleColor(const QColor &color, State state)
{
    m_titleColors.insert(state, color);
    update();
}

QColor Button::titleColor(State state) const
{
    return m_titleColors.value(state, m_titleColors.value(Normal));
}

void Button::setImage(const QImage &image, State state)
{
    m_images.insert(state, image);
    update();
}

QImage Button::image(State state) const
{
    return m_images.value(state, m_images.value(Normal));
}

void Button::setBackgroundImage(const QImage &image, State state)
{
    setBackgroundImage(StretchableImage{image, {}}, state);
}

void Button::setBackgroundImage(const StretchableImage &image, State state)
{
    m_backgrounds.insert(state, image);
    update();
}

QImage Button::backgroundImage(State state) const
{
    return stretchableBackgroundImage(state).image;
}

StretchableImage Button::stretchableBackgroundImage(State state) const
{
    return m_backgrounds.value(state, m_backgrounds.value(Normal));
}

void Button::setTitleFont(const QFont &font)
{
    m_font = font;
    update();
}

void Button::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void Button::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void Button::setBorder(qreal width, const QColor &color)
{
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

void Button::setImageEdgeInsets(const QMarginsF &insets)
{
    m_imageInsets = insets;
    update();
}

void Button::setTitleEdgeInsets(const QMarginsF &insets)
{
    m_titleInsets = insets;
    update();
}

Button::State Button::currentState() const
{
    // The order settles overlaps: a disabled checked button reports Disabled, and a pressed
    // checked one Highlighted.
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return Highlighted;
    if (isChecked())
        return Selected;
    return Normal;
}

QSizeF Button::titleSize() const
{
    const QString text = forState(m_titles);
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(m_font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

QSizeF Button::imageSize() const
{
    const QImage img = forState(m_images);
    return img.isNull() ? QSizeF() : Image::pointSize(img);
}

QRectF Button::imageRect() const
{
    const QSizeF image = imageSize();
    const QSizeF title = titleSize();
    const qreal total = image.width() + title.width();
    // Image and title are centred as one block. With a 100-wide button, a 20-wide image and a
    // 40-wide title, the image starts at 20 and the title at 40.
    const QPointF origin((width() - total) / 2.0, (height() - image.height()) / 2.0);
    // An inset pair such as (left: d, right: -d) moves the element by d.
    const QPointF shift((m_imageInsets.left() - m_imageInsets.right()) / 2.0,
                        (m_imageInsets.top() - m_imageInsets.bottom()) / 2.0);
    return QRectF(origin + shift, image);
}

QRectF Button::titleRect() const
{
    const QSizeF image = imageSize();
    const QSizeF title = titleSize();
    const qreal total = image.width() + title.width();
    const QPointF origin((width() - total) / 2.0 + image.width(), (height() - title.height()) / 2.0);
    const QPointF shift((m_titleInsets.left() - m_titleInsets.right()) / 2.0,
                        (m_titleInsets.top() - m_titleInsets.bottom()) / 2.0);
    return QRectF(origin + shift, title);
}

QSize Button::sizeHint() const
{
    const QSizeF image = imageSize();
    const QSizeF title = titleSize();
    // The width is the sum of the two and the height the larger of them, with no padding and no
    // insets.
    return QSizeF(image.width() + title.width(), qMax(image.height(), title.height())).toSize();
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    // The clip is set only for rounded corners; a square button's content is bounded only by the
    // widget itself.
    if (m_radius > 0)
        painter.setClipPath(shape);
    if (m_background.alpha() > 0)
        painter.fillPath(shape, m_background);
    forState(m_backgrounds).draw(painter, QRectF(rect()));
    const QImage img = forState(m_images);
    if (!img.isNull())
        painter.drawImage(imageRect(), img);
    const QString text = forState(m_titles);
    if (!text.isEmpty()) {
        painter.setFont(m_font);
        painter.setPen(forState(m_titleColors));
        painter.drawText(titleRect(), Qt::AlignCenter, text);
    }
    if (m_borderWidth > 0) {
        // The border is drawn unclipped and inset by half its width so that the whole stroke lies
        // inside the widget.
        painter.setClipping(false);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal half = m_borderWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_radius, m_radius);
    }
}
