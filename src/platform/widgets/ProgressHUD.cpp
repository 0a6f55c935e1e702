/*
 * Keeps one application-wide overlay that shared() creates on first use and reuses for as long as
 * it lives. Every show call goes through present(), which stops the dismiss timer, restores the
 * touch mask, starts or stops the spinner, arms the timer for toasts, moves the overlay to the
 * current key window, covers that window and repaints. The event filter on the window keeps the
 * overlay the window's size, and the event overrides swallow input while the mask holds. Painting
 * derives the centred box from the measured text and the icon side, then draws the icon and the
 * text inside it.
 */
#include "platform/widgets/ProgressHUD.h"

#include "platform/widgets/Window.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kIconSide = 28.0;
constexpr qreal kRingRadius = 18.0;
constexpr qreal kRingThickness = 2.0;
constexpr qreal kMaxTextWidth = 200.0;
constexpr qreal kHorizontalPadding = 12.0;
constexpr qreal kVerticalPadding = 12.0;
constexpr qreal kSpacing = 8.0;
constexpr qreal kMinimumBoxSide = 100.0;
constexpr int kSpinPeriodMs = 1000;
// Shared by textSize() and paintEvent(), so the text wraps the same way when it is measured and
// when it is drawn.
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// A function-local QPointer that becomes null once the overlay is deleted, for instance together
// with the window that owns it, so the next shared() call builds a new one.
QPointer<ProgressHUD> &sharedRef()
{
    static QPointer<ProgressHUD> hud;
    return hud;
}

// Side of the square icon area. The ring's is 2 × 18 + 2 = 38, which leaves room for the stroke
// outside the radius. None gives 0, so the box reserves no icon space.
qreal iconSide(ProgressHUD::Form form)
{
    switch (form) {
    case ProgressHUD::Form::Success:
    case ProgressHUD::Form::Info:
    case ProgressHUD::Form::Error:
        return kIconSide;
    case ProgressHUD::Form::Loading:
    case ProgressHUD::Form::Progress:
        return 2 * kRingRadius + kRingThickness;
    case ProgressHUD::Form::None:
        break;
    }
    return 0;
}

} // namespace

// One Style for the whole program, read again at every layout, paint and duration calculation.
ProgressHUD::Style &ProgressHUD::style()
{
    static Style instance;
    return instance;
}

// When there is no key window, the overlay is made without a parent and m_window stays null, so
// present() does not show it until attachToKeyWindow() finds a window.
ProgressHUD *ProgressHUD::shared()
{
    if (!sharedRef())
        sharedRef() = new ProgressHUD(Window::keyWindow());
    return sharedRef().data();
}

// The parent doubles as the window being covered. The overlay starts hidden with form None.
ProgressHUD::ProgressHUD(QWidget *parent)
    : QWidget(parent), m_dismissTimer(new QTimer(this)), m_spin(new QVariantAnimation(this)), m_window(parent)
{
    setObjectName(QStringLiteral("ProgressHUD"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();

    m_dismissTimer->setSingleShot(true);
    connect(m_dismissTimer, &QTimer::timeout, this, &ProgressHUD::dismiss);

    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(kSpinPeriodMs);
    // A loop count of -1 repeats until stopped; each new value stores the angle and schedules a
    // repaint.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_spinAngle = value.toReal();
        update();
    });

    // The filter makes the overlay follow the window's resizes.
    if (m_window) {
        m_window->installEventFilter(this);
        keepOnTopOf(m_window);
    }
}

void ProgressHUD::showSuccess(const QString &text)
{
    present(Form::Success, text, 0.0f);
}

void ProgressHUD::showInfo(const QString &text)
{
    present(Form::Info, text, 0.0f);
}

void ProgressHUD::showError(const QString &text)
{
    present(Form::Error, text, 0.0f);
}

void ProgressHUD::showLoading(const QString &text)
{
    present(Form::Loading, text, 0.0f);
}

// The fraction is stored as given; drawIcon() clamps it.
void ProgressHUD::showProgress(const QString &text, float fraction)
{
    present(Form::Progress, text, fraction);
}

// Clearing the form makes isShowing() false, so boxRect() is empty and paintEvent() draws nothing
// even before the hide takes effect.
void ProgressHUD::dismiss()
{
    m_dismissTimer->stop();
    m_spin->stop();
    m_form = Form::None;
    m_text.clear();
    m_progress = 0.0f;
    hide();
}

// Only acts on an overlay that already exists; it never creates one. The mask is lifted for toasts
// only, and present() sets it again on the next show.
void ProgressHUD::topScreenChanged()
{
    ProgressHUD *hud = sharedRef().data();
    if (!hud)
        return;
    const Form form = hud->m_form;
    if (form == Form::Success || form == Form::Info || form == Form::Error)
        hud->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

// Example: a 10-unit text gives 0.5 + 0.6 = 1.1 s, raised to the default minimum of 5.0 s; a
// 100-unit text gives 6.5 s.
qreal ProgressHUD::displayDurationForString(const QString &text)
{
    return std::max(style().minimumDismissTimeInterval, 0.5 + 0.06 * qreal(text.size()));
}

void ProgressHUD::present(Form form, const QString &text, float fraction)
{
    // Stopping the timer first keeps a timeout left over from an earlier toast from dismissing the
    // new content.
    m_dismissTimer->stop();
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_form = form;
    m_text = text;
    m_progress = fraction;
    if (form == Form::Loading) {
        // The animation is started only when it is not already running, so repeated showLoading
        // calls keep the spinner turning instead of jumping back to 0°.
        if (m_spin->state() != QAbstractAnimation::Running)
            m_spin->start();
    } else {
        m_spin->stop();
    }
    if (form == Form::Success || form == Form::Info || form == Form::Error)
        m_dismissTimer->start(int(std::lround(displayDurationForString(text) * 1000.0)));

    attachToKeyWindow();
    // setParent() inside attachToKeyWindow() hides the widget, and the overlay may also be hidden
    // from an earlier dismiss, so it is sized, shown and raised again here.
    if (m_window) {
        setGeometry(m_window->rect());
        show();
        raise();
    }
    update();
}

// Moves the overlay to the current key window. The old window's filter is removed first so its
// resizes no longer reshape the overlay. Nothing happens when there is no key window or when it is
// already the host.
void ProgressHUD::attachToKeyWindow()
{
    Window *key = Window::keyWindow();
    if (!key || key == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = key;
    setParent(key);
    key->installEventFilter(this);
    keepOnTopOf(key);
}

// Non-Window hosts, where the cast yields null, get no layer registration.
void ProgressHUD::keepOnTopOf(QWidget *window)
{
    // Above whatever the window gains later (a dialog, a presented screen, a prompt), covering it whole.
    if (auto *host = qobject_cast<Window *>(window))
        host->keepOnTop(this, Window::Layer::Feedback);
}

// Tracks resizes only while something shows; present() sets the geometry anyway when the overlay
// is shown again. The event still goes on to the window.
bool ProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && isShowing() && event->type() == QEvent::Resize)
        setGeometry(m_window->rect());
    return QWidget::eventFilter(watched, event);
}

// Mouse presses, releases and double clicks are accepted by the handlers below, so that input
// stops here too.
bool ProgressHUD::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        // The clear mask: nothing behind the overlay sees the touch.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

// Accepting keeps the press from propagating to the window underneath.
void ProgressHUD::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressHUD::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressHUD::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// Measures inside a rect kMaxTextWidth wide and tall enough not to clip, then rounds up to whole
// points so the box never cuts the text. Empty text gives an empty size.
QSizeF ProgressHUD::textSize() const
{
    if (m_text.isEmpty())
        return {};
    const QFontMetricsF metrics(style().font);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, kMaxTextWidth, 10000), kTextFlags, m_text);
    return QSizeF(std::ceil(bounds.width()), std::ceil(bounds.height()));
}

// Example: Success with one line of 150 × 17 gives a width of max(28, 150) + 24 = 174 and a height
// of 28 + 8 + 17 + 24 = 77, raised to 100, so the box is 174 × 100. It is centred on the overlay
// plus the style offset.
QRectF ProgressHUD::boxRect() const
{
    if (!isShowing())
        return {};
    const QSizeF label = textSize();
    const qreal icon = iconSide(m_form);
    // The spacing only goes between an icon and a text that are both present.
    const qreal gap = (icon > 0 && !label.isEmpty()) ? kSpacing : 0.0;
    QSizeF box(std::max(icon, label.width()) + 2 * kHorizontalPadding,
               icon + gap + label.height() + 2 * kVerticalPadding);
    box = box.expandedTo(QSizeF(kMinimumBoxSide, kMinimumBoxSide));
    const QPointF centre = QRectF(rect()).center() + style().offsetFromCenter;
    return QRectF(centre - QPointF(box.width() / 2, box.height() / 2), box);
}

void ProgressHUD::paintEvent(QPaintEvent *)
{
    if (!isShowing())
        return;
    const Style &look = style();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = boxRect();
    QPainterPath shape;
    shape.addRoundedRect(box, look.cornerRadius, look.cornerRadius);
    painter.fillPath(shape, look.backgroundColor);

    const QSizeF label = textSize();
    const qreal icon = iconSide(m_form);
    const qreal gap = label.isEmpty() ? 0.0 : kSpacing;
    const qreal content = icon + gap + label.height();
    // The icon, gap and text are stacked as a single block that is centred vertically in the box.
    const qreal top = box.center().y() - content / 2;
    drawIcon(painter, QRectF(box.center().x() - icon / 2, top, icon, icon));

    if (!label.isEmpty()) {
        painter.setFont(look.font);
        painter.setPen(look.foregroundColor);
        // The text is drawn in the same width it was measured in, centred on the box.
        const QRectF area(box.center().x() - kMaxTextWidth / 2, top + icon + gap, kMaxTextWidth,
                          label.height());
        painter.drawText(area, kTextFlags, m_text);
    }
}

// Every shape scales with the area's side s. For the 28-point check mark the points are (3.36,
// 14.56), (11.2, 22.4) and (25.2, 6.16) from the top-left.
void ProgressHUD::drawIcon(QPainter &painter, const QRectF &area) const
{
    const QColor colour = style().foregroundColor;
    QPen pen(colour, kRingThickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setBrush(Qt::NoBrush);
    const qreal s = area.width();
    const QPointF o = area.topLeft();
    switch (m_form) {
    case Form::Success:
        pen.setWidthF(3.0);
        painter.setPen(pen);
        painter.drawPolyline(QPolygonF{o + QPointF(0.12 * s, 0.52 * s), o + QPointF(0.40 * s, 0.80 * s),
                                       o + QPointF(0.90 * s, 0.22 * s)});
        break;
    case Form::Error:
        pen.setWidthF(3.0);
        painter.setPen(pen);
        painter.drawLine(o + QPointF(0.18 * s, 0.18 * s), o + QPointF(0.82 * s, 0.82 * s));
        painter.drawLine(o + QPointF(0.82 * s, 0.18 * s), o + QPointF(0.18 * s, 0.82 * s));
        break;
    case Form::Info: {
        painter.setPen(pen);
        // The 1-point inset keeps the 2-point stroke inside the area.
        painter.drawEllipse(area.adjusted(1, 1, -1, -1));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(o.x() + s / 2, o.y() + 0.28 * s), 1.8, 1.8);
        painter.drawRoundedRect(QRectF(o.x() + s / 2 - 1.5, o.y() + 0.42 * s, 3.0, 0.36 * s), 1.5, 1.5);
        break;
    }
    case Form::Loading: {
        painter.setPen(pen);
        // Insetting by half the stroke width keeps the stroke inside the 38-point area.
        const QRectF ring =
            area.adjusted(kRingThickness / 2, kRingThickness / 2, -kRingThickness / 2, -kRingThickness / 2);
        // Qt angles run counter-clockwise in 1/16 degree; the arc turns clockwise.
        painter.drawArc(ring, int(-m_spinAngle * 16), 270 * 16);
        break;
    }
    case Form::Progress: {
        const QRectF ring =
            area.adjusted(kRingThickness / 2, kRingThickness / 2, -kRingThickness / 2, -kRingThickness / 2);
        QColor faint = colour;
        // The track is drawn at a quarter of the foreground's own alpha.
        faint.setAlphaF(0.25f * colour.alphaF());
        painter.setPen(QPen(faint, kRingThickness));
        painter.drawEllipse(ring);
        painter.setPen(pen);
        const qreal fraction = std::clamp(qreal(m_progress), 0.0, 1.0);
        // The arc starts at 12 o'clock, 90°, and a negative span runs clockwise: 0.25 gives -1440,
        // a quarter turn.
        painter.drawArc(ring, 90 * 16, -int(std::lround(fraction * 360 * 16)));
        break;
    }
    case Form::None:
        break;
    }
}
