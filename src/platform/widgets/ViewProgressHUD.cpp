/*
 * Shows a dark rounded box centred over its parent view, holding a spinning arc and a label, or
 * the label alone. The overlay follows the parent's size through an event filter and swallows
 * mouse presses and releases. One opacity effect drives both fades: a fade-in on creation, and a
 * fade-out started by a single-shot timer that ends in deleteLater. The label's measured size is
 * cached and dropped whenever the text or font changes, and boxRect lays out the box from it.
 */
#include "platform/widgets/ViewProgressHUD.h"

#include "platform/widgets/Font.h"
#include "platform/widgets/TextMeasure.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Padding inside the box around the content; kSpinner is the side of the spinner's square,
// kSpacing the gap below it, and kTurnMs the length of one full turn.
constexpr qreal kMargin = 20.0;
constexpr qreal kSpinner = 37.0;
constexpr qreal kSpacing = 8.0;
constexpr int kTurnMs = 1000;

} // namespace

ViewProgressHUD::ViewProgressHUD(QWidget *view) : QWidget(view)
{
    setObjectName(QStringLiteral("ViewProgressHUD"));
    setFont(Font::plainSystemFontOfSize(16));
    setGeometry(view->rect());
    // Watching the parent lets eventFilter resize the overlay whenever the parent is resized.
    view->installEventFilter(this);

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);

    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(kTurnMs);
    // A loop count of -1 repeats forever; each new value sets the angle and repaints.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
    m_spin->start();

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
}

ViewProgressHUD *ViewProgressHUD::showHUDAddedTo(QWidget *view, bool animated)
{
    auto *hud = new ViewProgressHUD(view);
    hud->show();
    hud->raise();
    if (animated) {
        // Opacity starts at 0 so the fade-in begins from invisible.
        hud->m_opacity->setOpacity(0.0);
        hud->fade(1.0, true);
    }
    return hud;
}

void ViewProgressHUD::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Indeterminate)
        m_spin->start();
    else
        m_spin->stop();
    update();
}

void ViewProgressHUD::setLabelText(const QString &text)
{
    m_text = text;
    m_textSize.reset();
    update();
}

QSizeF ViewProgressHUD::textSize() const
{
    // Measured once per text and font, not on every turn of the spinner.
    if (!m_textSize)
        m_textSize = measuredTextSize(m_text, font());
    return *m_textSize;
}

void ViewProgressHUD::hideAnimated(bool animated, int afterDelayMs)
{
    m_hiding = true;
    // Drops the earlier timeout connection, so only the latest call's fade runs; start also
    // restarts a pending timer. A negative delay counts as 0.
    m_hideTimer->disconnect(this);
    connect(m_hideTimer, &QTimer::timeout, this, [this, animated] { fade(0.0, animated); });
    m_hideTimer->start(qMax(0, afterDelayMs));
}

void ViewProgressHUD::fade(qreal to, bool animated)
{
    // A running fade is stopped and, because it runs DeleteWhenStopped, deleted. The new fade
    // starts from the current opacity, so a fade reversed midway carries on smoothly.
    if (m_fade)
        m_fade->stop();
    const bool leaving = to == 0.0;
    if (!animated) {
        m_opacity->setOpacity(to);
        if (leaving)
            deleteLater();
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(m_opacity->opacity());
    fade->setEndValue(to);
    fade->setDuration(kFadeMs);
    connect(fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_opacity->setOpacity(value.toReal()); });
    if (leaving)
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QRectF ViewProgressHUD::boxRect() const
{
    const QSizeF text = textSize();
    qreal w = text.width();
    qreal h = text.height();
    if (m_mode == Mode::Indeterminate) {
        // Example: a 100x20 label with the spinner gives w 100 and h 20+37+8=65; the margins then
        // make the box 140x105, centred in the overlay.
        w = qMax(w, kSpinner);
        h += kSpinner + (m_text.isEmpty() ? 0 : kSpacing);
    }
    w += 2 * kMargin;
    h += 2 * kMargin;
    const QPointF centre = QRectF(rect()).center();
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

void ViewProgressHUD::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_textSize.reset();
    QWidget::changeEvent(event);
}

bool ViewProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ViewProgressHUD::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    QPainterPath shape;
    shape.addRoundedRect(box, 5, 5);
    painter.fillPath(shape, QColor(0, 0, 0, 204));

    qreal textTop = box.top() + kMargin;
    if (m_mode == Mode::Indeterminate) {
        // The ring is inset 3 on each side of the spinner square, making it 31x31, so the 3-wide
        // pen stays inside the square.
        const QRectF ring(box.center().x() - kSpinner / 2 + 3, box.top() + kMargin + 3, kSpinner - 6,
                          kSpinner - 6);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree. The negative start turns the arc clockwise as the
        // angle grows, and the 270-degree span leaves a quarter gap.
        painter.drawArc(ring, int(-m_angle * 16), 270 * 16);
        textTop += kSpinner + kSpacing;
    }
    if (!m_text.isEmpty()) {
        painter.setPen(Qt::white);
        drawMeasuredText(painter, QRectF(box.left(), textTop, box.width(), textSize().height()), m_text,
                         font(), Qt::AlignHCenter | Qt::AlignTop);
    }
}

void ViewProgressHUD::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from reaching the view underneath.
    event->accept();
}

void ViewProgressHUD::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
