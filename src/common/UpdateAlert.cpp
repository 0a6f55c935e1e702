/*
 * Builds and drives the update prompt's card on top of PopupView. loadCardContent creates the
 * corner image, title, version label, features heading, notes area, forced-update notice and
 * update button on the card, plus the close button on the prompt itself, then layoutCard stacks
 * them down the card. show fills in the version, one label per release-note piece, the forced flag
 * and the link, lays the card out again for the new texts, and fades the close button in before
 * handing over to PopupView. dismiss and the update action both check isLeaving(), so a second tap
 * during the exit does nothing. The close button's opacity has its own effect and animation,
 * separate from the card.
 */
#include "common/UpdateAlert.h"

#include "category/UIButtonExtension.h"
#include "category/UILabelExtension.h"
#include "platform/system/Device.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/UrlOpener.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/View.h"
#include "platform/widgets/Window.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QUrl>
#include <QVariantAnimation>

#include <cmath>

namespace {

const QColor kGrey02 = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
const QColor kGrey04 = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
const QColor kNoticeRed(244, 88, 91);
// show() splits the release-note text on this character; each piece becomes one note line.
const QChar kNoteSeparator(0xFF1B); // full-width semicolon

// Horizontal insets scale by the phone's design width on every device.
qreal by375(qreal value)
{
    // Example: on a screen 750 wide, by375(15) is 15 * 750 / 375 = 30.
    return value * Screen::width() / 375.0;
}

// Vertical spacing scales by the device's own design height: by the phone's 667 on a pad, the title,
// notes and notice grow past the card and under the update button.
qreal byHeight(qreal value)
{
    return Screen::h(value);
}

// Sized to its one line of text; an empty label takes no room.
void fit(QLabel *label)
{
    const QFontMetricsF metrics(label->font());
    const QString text = label->text();
    label->resize(int(std::ceil(metrics.horizontalAdvance(text))),
                  text.isEmpty() ? 0 : int(std::ceil(metrics.height())));
}

void centre(QWidget *widget, qreal containerWidth, qreal top)
{
    // The left edge is rounded to the nearest pixel: a widget 57 wide in a card 300 wide sits at x
    // = round(121.5) = 122.
    widget->move(int(std::round((containerWidth - widget->width()) / 2)), int(std::round(top)));
}

qreal bottomOf(const QWidget *widget)
{
    // The y just below the widget, used as the top of whatever is stacked under it.
    return widget->y() + widget->height();
}

} // namespace

UpdateAlert::UpdateAlert(QWidget *parent) : PopupView(parent)
{
    setObjectName(QStringLiteral("UpdateAlert"));
    loadview();
    // No fields: the card stays where it is when a keyboard shows.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QSizeF UpdateAlert::cardSize() const
{
    return QSizeF(Screen::w(300, 320), Screen::w(330, 360));
}

void UpdateAlert::loadCardContent(View *card)
{
    const qreal cw = card->width();

    // The corner image is a square of side Screen::h(50), flush with the card's top right corner,
    // anchored by the card width cw.
    auto *corner = new ImageView(card);
    corner->setObjectName(QStringLiteral("cornerImage"));
    corner->setImage(Image::named(QStringLiteral("updatecode.bundle/updateright")));
    const qreal cornerSide = Screen::h(50);
    corner->setGeometry(QRectF(cw - cornerSide, 0, cornerSide, cornerSide).toRect());

    // Only the title and the features heading get their text here. The version label starts empty
    // and takes no height in layoutCard until show() sets it.
    m_title = UILabelExtension::labelWithText(QStringLiteral("发现新版本"), Font::boldSystemFontOfSize(16),
                                              kGrey02, card);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_versionlab = UILabelExtension::labelWithText(QString(), Font::systemFontOfSize(14), kGrey04, card);
    m_versionlab->setObjectName(QStringLiteral("versionlab"));
    m_features = UILabelExtension::labelWithText(QStringLiteral("新版本特性："), Font::systemFontOfSize(14),
                                                 kGrey04, card);
    m_features->setObjectName(QStringLiteral("featuresLabel"));
    m_centerview = new View(card);
    m_centerview->setObjectName(QStringLiteral("centerview"));
    m_mustlab = UILabelExtension::labelWithText(QStringLiteral("本次更新涉及重要内容，需更新后使用"),
                                                Font::systemFontOfSize(14), kNoticeRed, card);
    m_mustlab->setObjectName(QStringLiteral("mustlab"));

    // Tapping runs shureaction(), which dismisses the prompt and then opens the link.
    m_updateButton = UIButtonExtension::buttonWithTitle(
        QStringLiteral("立即更新"), QString(), this, [this] { shureaction(); }, card);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    m_updateButton->setCornerRadius(5);

    // Above the card's top right corner, on the prompt itself: it fades with the cover, not the card.
    m_deletebtn = new Button(this);
    m_deletebtn->setObjectName(QStringLiteral("deletebtn"));
    m_deletebtn->setImage(Image::named(QStringLiteral("updatecode.bundle/deleteupdate")));
    connect(m_deletebtn, &Button::clicked, this, &UpdateAlert::deleteaction);
    const qreal deleteSide = Screen::w(40, 50);
    const QRectF cardFrame(card->geometry());
    // The rectangle is right-aligned with the card's frame and sits wholly above the card's top
    // edge, deleteSide on each side.
    m_deletebtn->setGeometry(
        QRectF(cardFrame.right() - deleteSide, cardFrame.top() - deleteSide, deleteSide, deleteSide)
            .toRect());
    // Starts fully transparent. show() fades it to 1, dismiss() back to 0, and deleteButtonAlpha()
    // reads it.
    m_deleteAlpha = new QGraphicsOpacityEffect(m_deletebtn);
    m_deleteAlpha->setOpacity(0.0);
    m_deletebtn->setGraphicsEffect(m_deleteAlpha);

    // Laid out once with the starting texts, so the card has a usable layout even before show()
    // fills it.
    layoutCard();
}

// Order matters: each label is fitted before it is centred, and each top comes from the bottom of
// the widget above. Only the update button is pinned to the card's bottom instead.
void UpdateAlert::layoutCard()
{
    View *card = alertview();
    const qreal cw = card->width();
    const qreal ch = card->height();

    fit(m_title);
    centre(m_title, cw, byHeight(15));
    fit(m_versionlab);
    centre(m_versionlab, cw, bottomOf(m_title) + byHeight(10));
    fit(m_features);
    // The features heading is left-aligned at the scaled inset, byHeight(30) below the version.
    // The notes area under it keeps the same inset on both sides.
    m_features->move(int(std::round(by375(15))), int(std::round(bottomOf(m_versionlab) + byHeight(30))));
    const qreal inset = by375(15);
    m_centerview->setGeometry(
        QRectF(inset, bottomOf(m_features) + byHeight(4), cw - 2 * inset, byHeight(130)).toRect());
    fit(m_mustlab);
    // The notice sits directly under the notes area with no gap and keeps that place even while
    // hidden.
    centre(m_mustlab, cw, bottomOf(m_centerview));

    const QSizeF button(Screen::w(200), Screen::h(45));
    // Centred across the card, with its bottom Screen::h(15) above the card's bottom. If the card
    // is 330 high and Screen::h gives 15 and 45, then y = 330 - 15 - 45 = 270.
    m_updateButton->setGeometry(QRectF((cw - button.width()) / 2, ch - Screen::h(15) - button.height(),
                                       button.width(), button.height())
                                    .toRect());
}

void UpdateAlert::show(const std::optional<QString> &version, const std::optional<QString> &content,
                       const std::optional<QString> &url, bool must)
{
    // A missing version leaves the label's current text; only a present one replaces it.
    if (version)
        m_versionlab->setText(*version);
    if (content) {
        // Each piece gets a label at y = lineHeight * i, and pieces past kMaxNoteLines are
        // dropped. For example, "A；B；C" gives labels at 0, 25 and 50 when byHeight(25) is 25. An
        // empty content still gives one empty piece. Each call adds new labels to the notes area.
        const QStringList pieces = content->split(kNoteSeparator);
        const qreal lineHeight = byHeight(25);
        for (int i = 0; i < pieces.size() && i < kMaxNoteLines; ++i) {
            QLabel *line = UILabelExtension::labelWithText(pieces.at(i), Font::systemFontOfSize(14), kGrey04,
                                                           m_centerview);
            line->setObjectName(QStringLiteral("noteLine"));
            line->setWordWrap(true);
            line->setGeometry(QRectF(0, lineHeight * i, m_centerview->width(), lineHeight).toRect());
        }
    }
    m_mustto = must;
    // A forced update hides the close button and shows the red notice; otherwise it is the
    // reverse, so exactly one of the two is visible.
    m_deletebtn->setHidden(must);
    m_mustlab->setHidden(!must);
    // A missing link is stored as an empty string, which shureaction() then does not open.
    m_ipaurl = url.value_or(QString());
    // Laid out again because the version label may now have text, and so a height.
    layoutCard();

    // Uses the cover's fade time, so the close button appears with the cover.
    fadeDeleteButton(1.0, kCoverFadeMs);
    PopupView::show();
    // On the root screen's view a screen pushed later, the bar or a presented alert would come above
    // it, and a forced update could be walked past.
    if (auto *window = qobject_cast<Window *>(parentWidget())) {
        // The cover is raised first and then the prompt, both in the Prompt layer.
        window->keepOnTop(coverView(), Window::Layer::Prompt);
        window->keepOnTop(this, Window::Layer::Prompt);
    }
}

void UpdateAlert::dismiss()
{
    // Once the exit is running, further calls do nothing, so the fade and PopupView::dismiss run
    // only once.
    if (isLeaving())
        return;
    // The frame stops the card taking input; the close button lies outside it, on the prompt itself,
    // which swallows a tap that passes through.
    m_deletebtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    fadeDeleteButton(0.0, kHideMs);
    PopupView::dismiss();
}

void UpdateAlert::deleteaction()
{
    dismiss();
}

void UpdateAlert::shureaction()
{
    // Ignored while leaving, so a double tap dismisses once and opens the link at most once.
    if (isLeaving())
        return;
    // Dismisses before the link is checked, so the prompt closes even when the link is refused.
    dismiss();
    // Strict parsing: anything that is not a valid http or https URL with a host is not opened,
    // including an empty stored link.
    const QUrl url(m_ipaurl, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !url.host().isEmpty())
        UrlOpener::openURL(url);
}

qreal UpdateAlert::deleteButtonAlpha() const
{
    return m_deleteAlpha->opacity();
}

void UpdateAlert::fadeDeleteButton(qreal to, int ms)
{
    // Stopping the earlier fade deletes it, since it was started with DeleteWhenStopped, and the
    // QPointer then clears. This keeps two fades from writing the opacity at once.
    if (m_deleteFade)
        m_deleteFade->stop();
    // With animation off, the opacity jumps straight to its target.
    if (!isAnimated()) {
        m_deleteAlpha->setOpacity(to);
        return;
    }
    auto *fade = new QVariantAnimation(this);
    // The fade starts from the current opacity, so a fade-out that interrupts a fade-in carries on
    // from where it was.
    fade->setStartValue(m_deleteAlpha->opacity());
    fade->setEndValue(to);
    fade->setDuration(ms);
    connect(fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_deleteAlpha->setOpacity(value.toReal()); });
    m_deleteFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
