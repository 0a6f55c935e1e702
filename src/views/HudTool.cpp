/*
 * Shows short-lived toasts on the key window. begin() covers the window with a dimming layer and a
 * white rounded card. The two public methods fill the card with an icon or title and a message
 * sized by measuring its text. fadeOut() then waits, fades both together and deletes them. Cover
 * and card are held through guarded pointers, so each later step checks that they still exist.
 * Without a key window begin() returns an empty Toast and nothing is shown.
 */
#include "views/HudTool.h"

#include "category/UILabelExtension.h"
#include "platform/system/Device.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TextMeasure.h"
#include "platform/widgets/View.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WrappingLabel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

namespace {

const QColor kMessageGrey = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
const QColor kTitleGreen(85, 193, 70);

// The dimming layer under a toast's card: it takes every tap, click and touch that lands on the window
// so that nothing beneath reacts while the toast is up, and keeps the window's size.
class Cover final : public View
{
public:
    explicit Cover(QWidget *window) : View(window)
    {
        setObjectName(QStringLiteral("hudCover"));
        setAttribute(Qt::WA_AcceptTouchEvents);
        setBackgroundColor(Qt::black);
        setAlpha(HudTool::kCoverAlpha);
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

protected:
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::Wheel:
            event->accept();
            return true;
        // Keyboard and all other events go on to View unchanged, so only pointer input is blocked.
        default:
            return View::event(event);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The resize is not consumed, so the window still handles it.
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return View::eventFilter(watched, event);
    }
};

struct Toast
{
    QPointer<Cover> cover;
    QPointer<View> card;
};

Toast begin(QSizeF cardSize, QPointF centre)
{
    Window *window = Window::keyWindow();
    if (!window)
        return {};
    // The cover is raised before the card is made and raised, so the card ends up above the cover
    // and every other window child.
    auto *cover = new Cover(window);
    cover->show();
    cover->raise();
    auto *card = new View(window);
    card->setObjectName(QStringLiteral("hudCard"));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(HudTool::kCornerRadius);
    card->setClipsToBounds(true);
    // The card is centred on centre: a 160×110 card at (187.5, 333.5) gets its top-left at (107.5,
    // 278.5).
    card->setGeometry(
        QRectF(centre - QPointF(cardSize.width() / 2, cardSize.height() / 2), cardSize).toRect());
    card->show();
    card->raise();
    return {cover, card};
}

// Laid out as it is measured, so that a message sized by its measure shows whole, also a long number
// or an address without blanks.
QLabel *messageLabel(const QString &text, qreal fontSize, QWidget *card)
{
    auto *label = new WrappingLabel(card);
    label->setText(text);
    label->setFont(Font::systemFontOfSize(fontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kMessageGrey);
    label->setPalette(palette);
    label->setObjectName(QStringLiteral("hudMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// After the delay the card and the cover fade out together; then the card and the cover go. Both
// belong to the window: should it go first, they go with it and nothing here runs.
void fadeOut(const Toast &toast, int delayMs)
{
    // A Toast from a failed begin() has null pointers and schedules nothing.
    if (!toast.cover || !toast.card)
        return;
    QPointer<Cover> cover = toast.cover;
    QPointer<View> card = toast.card;
    // The timer is bound to the cover and never fires once the cover is gone. The card can vanish
    // on its own, so it is checked separately.
    QTimer::singleShot(delayMs, Qt::PreciseTimer, cover, [cover, card] {
        if (!cover)
            return;
        // The opacity effect fades the card with its children. The cover has none and fades by
        // scaling its alpha from kCoverAlpha down to 0.
        auto *opacity = card ? new QGraphicsOpacityEffect(card) : nullptr;
        if (card)
            card->setGraphicsEffect(opacity);
        QPointer<QGraphicsOpacityEffect> weakOpacity(opacity);
        auto *fade = new QVariantAnimation(cover);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->setDuration(HudTool::kFadeMs);
        QObject::connect(fade, &QVariantAnimation::valueChanged, cover,
                         [cover, weakOpacity](const QVariant &v) {
                             if (cover)
                                 cover->setAlpha(HudTool::kCoverAlpha * v.toReal());
                             if (weakOpacity)
                                 weakOpacity->setOpacity(v.toReal());
                         });
        QObject::connect(fade, &QVariantAnimation::finished, cover, [cover, card] {
            // Deleting a null pointer does nothing, so a card removed during the fade needs no
            // check.
            delete card.data();
            if (cover)
                cover->deleteLater(); // the animation that called us is the cover's child
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

} // namespace

void HudTool::showMessage(const QString &text)
{
    const qreal w = Screen::width();
    const qreal h = Screen::height();
    // The card's size scales 160×110 from a 375×667 design and is centred on the screen.
    const Toast toast = begin(QSizeF(w * 160 / 375, h * 110 / 667), QPointF(w / 2, h / 2));
    if (!toast.card)
        return;
    View *card = toast.card;
    const qreal cardWidth = card->width();

    auto *icon = new ImageView(card);
    icon->setObjectName(QStringLiteral("hudIcon"));
    icon->setImage(Image::named(QStringLiteral("successimg")));
    const QRectF iconFrame((cardWidth - 40) / 2, 20, 40, 40);
    icon->setGeometry(iconFrame.toRect());

    QLabel *message = messageLabel(text, 14, card);
    // Sized to its text, wrapped at the card's width.
    const QSizeF size = measuredTextSize(text, message->font(), cardWidth);
    // The message is centred across the card. On a 375×667 screen it starts 73 points down: the
    // icon's bottom at 60 plus 13.
    const QRectF messageFrame((cardWidth - size.width()) / 2, iconFrame.bottom() + h * 13 / 667, size.width(),
                              size.height());
    message->setGeometry(messageFrame.toRect());

    icon->show();
    message->show();
    fadeOut(toast, kMessageDelayMs);
}

void HudTool::showGreenMessage(const QString &text)
{
    const qreal w = Screen::width();
    const qreal h = Screen::height();
    // On 375×667 the card is 300 wide, the text wraps at 260, and the card is the text height plus
    // 80 high, leaving room for the title and margins.
    const qreal cardWidth = w * 300 / 375;
    const qreal inset = w * 20 / 375;
    const QFont messageFont = Font::systemFontOfSize(15);
    const qreal textHeight = measuredTextSize(text, messageFont, cardWidth - w * 40 / 375).height();
    Window *window = Window::keyWindow();
    // Without a key window the screen's middle is used, though begin() then returns an empty
    // Toast.
    const QPointF centre = window ? QRectF(window->rect()).center() : QPointF(w / 2, h / 2);
    const Toast toast = begin(QSizeF(cardWidth, textHeight + h * 80 / 667), centre);
    if (!toast.card)
        return;
    View *card = toast.card;

    QLabel *title = UILabelExtension::labelWithText(QStringLiteral("操作成功"),
                                                    Font::boldSystemFontOfSize(16), kTitleGreen, card);
    title->setObjectName(QStringLiteral("hudTitle"));
    title->setAlignment(Qt::AlignCenter);
    const QSizeF titleSize = measuredTextSize(title->text(), title->font());
    // The title starts 20/667 of the screen height from the top, and the message starts the same
    // distance below the title.
    const QRectF titleFrame((cardWidth - titleSize.width()) / 2, h * 20 / 667, titleSize.width(),
                            titleSize.height());
    title->setGeometry(titleFrame.toRect());

    QLabel *message = messageLabel(text, 15, card);
    const QRectF messageFrame(inset, titleFrame.bottom() + h * 20 / 667, cardWidth - 2 * inset, textHeight);
    message->setGeometry(messageFrame.toRect());

    title->show();
    message->show();
    fadeOut(toast, kGreenMessageDelayMs);
}
