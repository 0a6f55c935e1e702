/*
 * Drives the frame every popup dialog is built on. loadview puts a black, click-through cover on
 * the top view and keeps it sized with an event filter. It centres a clipped white card on a
 * full-screen dialog, lets the subclass fill it, and listens for keyboard notifications. show
 * fades the cover to kCoverAlpha, reparents the dialog onto the top view and pops the card in by
 * painting a grabbed snapshot at a key-framed scale. hideAnimation disables input, cuts any pop
 * short, fades cover and card together, then deletes the dialog. QPointers to the self-deleting
 * animations let later steps stop whichever are still running.
 */
#include "common/PopupView.h"

#include "platform/input/KeyboardNotifications.h"
#include "platform/system/Device.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/HairlineView.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/View.h"
#include "platform/widgets/Window.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVariantAnimation>

#include <array>

namespace {

// The mobile platform's ease-in-ease-out timing curve.
const QEasingCurve &easeInEaseOut()
{
    // Built once on first use and shared by every showScaleAt call; the segment ends at (1, 1), so
    // eased progress runs from 0 to 1.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve;
}

// Keeps the cover as large as the view it lies on.
class CoverResizer final : public QObject
{
public:
    // Parented to the cover, so it is destroyed with the cover and no longer filters the host
    // after that.
    CoverResizer(View *cover, QWidget *host) : QObject(cover), m_cover(cover)
    {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_cover->setGeometry(static_cast<QWidget *>(watched)->rect());
        // The event is passed on, so the host still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    View *m_cover;
};

} // namespace

PopupView::PopupView(QWidget *parent) : KQView(parent) {}

// If the top view has already deleted the cover, the QPointer is null and the delete does nothing.
PopupView::~PopupView()
{
    // The cover is not ours by parentage (it lies on the top view), but it goes with the dialog.
    delete m_cover.data();
}

QWidget *PopupView::topView() const
{
    return Window::keyWindow();
}

QRectF PopupView::screenBounds()
{
    // Origin zero, so the rectangle can serve directly as the dialog's geometry in its parent.
    return QRectF(QPointF(0, 0), Screen::bounds().size());
}

void PopupView::loadview()
{
    setGeometry(screenBounds().toRect());

    QWidget *top = topView();
    m_cover = new View(top);
    m_cover->setObjectName(QStringLiteral("coverView"));
    m_cover->setBackgroundColor(Qt::black);
    // Starts fully transparent; show fades it up or sets kCoverAlpha at once.
    m_cover->setAlpha(0.0);
    // The dialog above it takes the touches while it shows; afterwards it must take none.
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    // With no key window the cover has no parent and is never shown.
    if (top) {
        m_cover->setGeometry(top->rect());
        new CoverResizer(m_cover, top);
        m_cover->show();
    }

    const QSizeF size = cardSize();
    m_card = new View(this);
    m_card->setObjectName(QStringLiteral("alertview"));
    m_card->setClipsToBounds(true);
    m_card->setCornerRadius(kCardCornerRadius);
    m_card->setBackgroundColor(Qt::white);
    // Centres the card. Example: a 375 × 667 screen and a 270 × 150 card give (52.5, 258.5), which
    // rounds to (53, 259).
    m_card->setGeometry(
        QRectF(QRectF(rect()).center() - QPointF(size.width() / 2, size.height() / 2), size).toRect());
    // Called after the card has its geometry, so the content can lay itself out against the card's
    // size.
    loadCardContent(m_card);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Observers are registered with this dialog as the observer; each handler returns at once if
    // there is no card.
    center.addObserver(this, UIKeyboardWillShowNotification,
                       [this](const Notification &n) { keyboardWillShow(n); });
    center.addObserver(this, UIKeyboardWillHideNotification,
                       [this](const Notification &n) { keyboardWillHide(n); });
}

void PopupView::show()
{
    QWidget *top = topView();
    // The cover may already be gone if the top view deleted it.
    if (m_cover) {
        if (m_animated) {
            auto *fade = new QVariantAnimation(this);
            fade->setStartValue(0.0);
            fade->setEndValue(kCoverAlpha);
            fade->setDuration(kCoverFadeMs);
            connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
                // Checked on every step because the top view may delete the cover mid-fade.
                if (m_cover)
                    m_cover->setAlpha(value.toReal());
            });
            // Kept so hideAnimation can stop the fade; the QPointer turns null once
            // DeleteWhenStopped has deleted it.
            m_coverFade = fade;
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            m_cover->setAlpha(kCoverAlpha);
        }
    }
    // Without a top view the dialog is not shown, but the pop still runs on the hidden card.
    if (top) {
        setParent(top);
        setGeometry(screenBounds().toRect());
        QWidget::show();
        // Raised so it lies above the cover and any other children of the top view.
        raise();
    }
    showAnimation();
}

void PopupView::showAnimation()
{
    if (!m_animated || !m_card)
        return;
    // A second show restarts the pop; stop() does not emit finished, and DeleteWhenStopped deletes
    // the old one.
    if (m_pop)
        m_pop->stop();
    // The card is drawn from a picture of itself while it scales.
    m_snapshot = m_card->grab();
    // Hidden so that only the scaled snapshot painted by paintEvent is seen until finishPop.
    m_card->hide();
    // showScaleAt(0) is 0.01, so the first frame shows the card almost invisible.
    m_scale = showScaleAt(0.0);
    auto *pop = new QVariantAnimation(this);
    pop->setStartValue(0.0);
    pop->setEndValue(1.0);
    pop->setDuration(kPopMs);
    connect(pop, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = showScaleAt(value.toReal());
        update();
    });
    connect(pop, &QVariantAnimation::finished, this, &PopupView::finishPop);
    m_pop = pop;
    pop->start(QAbstractAnimation::DeleteWhenStopped);
    update();
}

void PopupView::finishPop()
{
    // A null snapshot ends drawing in paintEvent and makes isPopping false.
    m_snapshot = QPixmap();
    m_scale = 1.0;
    if (m_card)
        m_card->show();
    update();
}

void PopupView::hideAnimation()
{
    // Runs before the early return below, so a repeated call still leaves input off.
    stopTakingInput();
    if (m_pop) {
        m_pop->stop();
        // stop() does not emit finished, so the live card is restored here by hand.
        finishPop();
    }
    // Stopping the cover fade lets coverStart capture whatever it reached. Example: stopped at
    // 0.3, the hide fades the cover from 0.3 to 0.
    if (m_coverFade)
        m_coverFade->stop();
    // A hide already under way is not started again, so the dialog is deleted once.
    if (m_hide)
        return;

    auto remove = [this] {
        hide();
        setParent(nullptr);
        // Deferred deletion; the destructor then deletes the cover.
        deleteLater();
    };
    if (!m_animated) {
        if (m_cover)
            m_cover->setAlpha(0.0);
        remove();
        return;
    }

    // Owned by the card once set; weakEffect guards against the card replacing or dropping it
    // during the fade.
    auto *effect = new QGraphicsOpacityEffect(m_card);
    effect->setOpacity(1.0);
    m_card->setGraphicsEffect(effect);
    // The cover scales down with the card's opacity. Example: from 0.5, at v = 0.4 the cover is at
    // 0.2.
    const qreal coverStart = coverAlpha();
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(kHideMs);
    QPointer<QGraphicsOpacityEffect> weakEffect(effect);
    connect(fade, &QVariantAnimation::valueChanged, this,
            [this, weakEffect, coverStart](const QVariant &value) {
                const qreal v = value.toReal();
                if (m_cover)
                    m_cover->setAlpha(coverStart * v);
                if (weakEffect)
                    weakEffect->setOpacity(v);
            });
    // The animation is the dialog's child: the completion runs while the dialog still exists.
    connect(fade, &QVariantAnimation::finished, this, remove);
    m_hide = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void PopupView::stopTakingInput()
{
    // Once it has begun to leave, the dialog has been answered: a tap on the other button, or on the
    // same one again, while it fades must not run a completion or change a field. A disabled card
    // takes no touch, click or key, and its buttons ignore programmatic clicks too; what lands on it
    // goes to the dialog view, which swallows it, so the screen beneath is not reached either.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    // Disabling the card also disables every widget inside it.
    if (m_card)
        m_card->setEnabled(false);
}

bool PopupView::isLeaving() const
{
    // Reads the card's enabled state, which stopTakingInput clears; with no card the dialog is not
    // leaving.
    return m_card && !m_card->isEnabled();
}

void PopupView::dismiss()
{
    hideAnimation();
}

void PopupView::setTextFieldLeftPadding(TextField *field, qreal width)
{
    auto *padding = new QWidget;
    padding->setGeometry(QRectF(field->x(), field->y(), width, field->height()).toRect());
    field->setLeftView(padding);
    // Always mode keeps the padding when the field is empty and while editing.
    field->setLeftViewMode(TextField::ViewMode::Always);
}

void PopupView::applyFieldLook(TextField *field, const QString &placeholder)
{
    field->setPlaceholderText(placeholder);
    field->setPlaceholderColor(QColor(180, 180, 180));
    field->setFont(Font::systemFontOfSize(16));
    field->setReturnKeyType(TextField::ReturnKeyType::Done);
    // The text starts 10 in from the field's left edge.
    setTextFieldLeftPadding(field, 10);
}

HairlineView *PopupView::addHairline(QWidget *parent, const QString &name, const QRectF &frame)
{
    auto *line = new HairlineView(parent);
    line->setObjectName(name);
    line->setBackgroundColor(QColor(234, 234, 234));
    line->setLineFrame(frame);
    return line;
}

QRectF PopupView::keyboardCardFrame(QSizeF screen, QSizeF card, qreal keyboardHeight)
{
    const qreal sw = screen.width();
    const qreal sh = screen.height();
    const qreal cw = card.width();
    const qreal ch = card.height();
    // Example: screen height 667 and card height 150 give a gap of 258.5. A keyboard of 216 leaves
    // the card centred at y 258.5; a keyboard of 300 puts it at 667 − 300 − 150 − 20 = 197.
    const float gap = float(sh / 2 - ch / 2);
    const qreal y = keyboardHeight > gap ? sh - keyboardHeight - ch - 20 : (sh - ch) / 2;
    return QRectF((sw - cw) / 2, y, cw, ch);
}

qreal PopupView::showScaleAt(qreal progress)
{
    // Key-frame times and the scales reached at them; before the first time the scale holds at
    // 0.01.
    static constexpr std::array<qreal, 4> kTimes{0.2, 0.5, 0.75, 1.0};
    static constexpr std::array<qreal, 4> kValues{0.01, 1.1, 0.9, 1.0};
    if (progress <= kTimes[0])
        return kValues[0];
    for (std::size_t i = 1; i < kTimes.size(); ++i) {
        if (progress <= kTimes[i]) {
            // Example: progress 0.35 gives local (0.35 − 0.2) / 0.3 = 0.5. The symmetric curve
            // maps 0.5 to 0.5, so the scale is 0.01 + 1.09 × 0.5 = 0.555.
            const qreal local = (progress - kTimes[i - 1]) / (kTimes[i] - kTimes[i - 1]);
            return kValues[i - 1] + (kValues[i] - kValues[i - 1]) * easeInEaseOut().valueForProgress(local);
        }
    }
    // Progress above 1 gives the final scale 1.
    return kValues.back();
}

void PopupView::keyboardWillShow(const Notification &notification)
{
    if (!m_card)
        return;
    // Height of the keyboard's begin frame; a missing key gives a null rectangle of height 0,
    // which keeps the card centred.
    const qreal kh = notification.userInfo.value(UIKeyboardFrameBeginUserInfoKey).toRectF().height();
    moveCard(keyboardCardFrame(Screen::bounds().size(), QSizeF(m_card->size()), kh));
}

void PopupView::keyboardWillHide(const Notification &)
{
    if (!m_card)
        return;
    const QSizeF screen = Screen::bounds().size();
    const QSizeF card(m_card->size());
    // The same centred frame as the else branch of keyboardCardFrame.
    moveCard(QRectF((screen.width() - card.width()) / 2, (screen.height() - card.height()) / 2, card.width(),
                    card.height()));
}

void PopupView::moveCard(const QRectF &frame)
{
    const QRect target = frame.toRect();
    if (!m_animated) {
        m_card->setGeometry(target);
        return;
    }
    // Parented to the card and deleted when it stops, so it cannot outlive the card it moves.
    auto *move = new QPropertyAnimation(m_card, "geometry", m_card);
    move->setDuration(kKeyboardMoveMs);
    move->setStartValue(m_card->geometry());
    move->setEndValue(target);
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

qreal PopupView::coverAlpha() const
{
    return m_cover ? m_cover->alpha() : 0.0;
}

qreal PopupView::cardOpacity() const
{
    if (!m_card)
        return 0.0;
    // An opacity effect exists only once a hide fade has begun; before that the card is fully
    // opaque.
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_card->graphicsEffect()))
        return effect->opacity();
    return 1.0;
}

void PopupView::paintEvent(QPaintEvent *)
{
    // Paints only during the pop; otherwise the live card is shown and nothing extra is drawn.
    if (m_snapshot.isNull() || !m_card)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaling is applied around the card's centre, so the pop grows outward from the middle.
    const QPointF centre = QRectF(m_card->geometry()).center();
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    // Dividing by the device pixel ratio draws the snapshot at the card's logical size. Example: a
    // 540 × 300 pixmap at ratio 2 draws 270 × 150.
    const QSizeF size = QSizeF(m_snapshot.size()) / m_snapshot.devicePixelRatio();
    painter.drawPixmap(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), m_snapshot,
                       m_snapshot.rect());
}

void PopupView::mousePressEvent(QMouseEvent *event)
{
    // Beside the card a touch reaches nothing, and does not close the dialog.
    event->accept();
}

void PopupView::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted so the release does not propagate to the top view beneath.
    event->accept();
}
