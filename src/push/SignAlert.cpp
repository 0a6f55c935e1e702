/*
 * A popup dialog around a signature pad. The card is laid out from the bottom up: the notice line
 * at its foot, the button bar above it, and the pad filling the space between the header image and
 * the bar. The three bar buttons close the dialog, erase the pad or confirm. Confirming turns the
 * drawing into base64 PNG text, scaled to kSignatureSize, and hands it to the completion block at
 * most once, after the dismissal has started.
 */
#include "push/SignAlert.h"

#include "category/UIButtonExtension.h"
#include "category/UILabelExtension.h"
#include "platform/input/SignatureView.h"
#include "platform/system/Device.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/View.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

const QColor kStrokeColor(0, 13, 112);
const QColor kRed(222, 0, 43);
const QColor kCancelColor(215, 216, 217);
const QColor kCancelTitleColor(51, 51, 51);
const QString kNotice =
    QStringLiteral("Vessara电子公证服务将通过4S店获取您的电子邮箱，以便在您需要时，将您签署的文件发送给您。");

} // namespace

SignAlert::SignAlert(QWidget *parent) : PopupView(parent)
{
    loadview();
    // The dialog has no text fields: the keyboard never moves its card.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QSizeF SignAlert::cardSize() const
{
    // The card spans the full screen width.
    return QSizeF(Screen::width(), Screen::h(330, 500));
}

void SignAlert::loadCardContent(View *card)
{
    // Unlike the other dialogs: square corners, and nothing is clipped.
    card->setCornerRadius(0);
    card->setClipsToBounds(false);

    const qreal width = card->width();
    const qreal height = card->height();

    auto *header = new ImageView(card);
    header->setObjectName(QStringLiteral("headerImage"));
    header->setContentMode(ImageView::ScaleAspectFit);
    header->setImage(Image::named(QStringLiteral("ulvosign")));
    const QRectF headerFrame(0, 5, width, Screen::h(30, 45));
    header->setGeometry(headerFrame.toRect());

    // One line at its natural width, however wide: it is centred and may run past the card's edges.
    QLabel *notice = UILabelExtension::labelWithText(kNotice, Font::systemFontOfSize(14), kRed, card);
    notice->setObjectName(QStringLiteral("noticeLabel"));
    const qreal noticeWidth = notice->sizeHint().width();
    // The notice's bottom edge sits 10 above the card's: on a card 330 tall it spans y 300 to 320.
    const QRectF noticeFrame((width - noticeWidth) / 2, height - 10 - 20, noticeWidth, 20);
    notice->setGeometry(noticeFrame.toRect());

    auto *bar = new View(card);
    bar->setObjectName(QStringLiteral("buttonBar"));
    const qreal barHeight = Screen::h(46, 50);
    // The bar ends 5 above the notice: with a bar 46 tall on that card, its top is 300 − 5 − 46 =
    // 249.
    const QRectF barFrame(0, noticeFrame.top() - 5 - barHeight, width, barHeight);
    bar->setGeometry(barFrame.toRect());

    const qreal buttonWidth = Screen::w(80, 100);
    const qreal gap = Screen::w(50, 70);
    // The middle button is centred and the others sit one button width plus gap to either side, so
    // the gap is the space between edges: on a card 768 wide with buttons 80 wide and a gap of 50,
    // they start at x 214, 344 and 474.
    const QRectF againFrame((width - buttonWidth) / 2, 0, buttonWidth, barHeight);
    Button *again = makeButton(QStringLiteral("重写"), &SignAlert::againaction, bar);
    again->setObjectName(QStringLiteral("againButton"));
    again->setGeometry(againFrame.toRect());
    QColor againBackground = kRed;
    // The same red at 30 % opacity, so the erase button reads as a lighter shade of the confirm
    // button.
    againBackground.setAlphaF(0.3);
    again->setBackgroundColor(againBackground);
    again->setTitleColor(kRed);

    Button *sure = makeButton(QStringLiteral("确定"), &SignAlert::nextaction, bar);
    sure->setObjectName(QStringLiteral("sureButton"));
    sure->setGeometry(againFrame.translated(buttonWidth + gap, 0).toRect());
    sure->setBackgroundColor(kRed);
    sure->setTitleColor(Qt::white);

    Button *cancel = makeButton(QStringLiteral("取消"), &SignAlert::cancelaction, bar);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(againFrame.translated(-gap - buttonWidth, 0).toRect());
    cancel->setBackgroundColor(kCancelColor);
    cancel->setTitleColor(kCancelTitleColor);

    // The platform's signature pad needs no rendering context of its own here: it draws into a
    // bitmap.
    m_signview = new SignatureView(card);
    m_signview->setObjectName(QStringLiteral("signview"));
    m_signview->setStrokeColor(kStrokeColor);
    m_signview->setBackgroundColor(Qt::transparent);
    const qreal padTop = headerFrame.bottom() + 5;
    // The pad fills the space from 5 below the header to 10 above the bar: with a header from 5 to
    // 35 and the bar at 249, it spans y 40 to 239, 199 tall.
    const QRectF padFrame(0, padTop, width, barFrame.top() - 10 - padTop);
    m_signview->setGeometry(padFrame.toRect());

    auto *logo = new ImageView(m_signview);
    logo->setObjectName(QStringLiteral("logoImage"));
    logo->setContentMode(ImageView::ScaleAspectFit);
    logo->setImage(Image::named(QStringLiteral("morvellog")));
    const QSizeF logoSize(Screen::w(100, 150), Screen::h(20, 30));
    // In the pad's own coordinates: 15 from its right edge and 5 from its bottom.
    logo->setGeometry(QRectF(padFrame.width() - Screen::w(15) - logoSize.width(),
                             padFrame.height() - 5 - logoSize.height(), logoSize.width(), logoSize.height())
                          .toRect());
    // The logo lies on the pad but must not take the pen's touches.
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);

    const qreal hairline = Screen::hairline();
    addHairline(card, QStringLiteral("upperLine"), QRectF(0, padTop, width, hairline));
    // The two lines lie along the pad's top edge and just inside its bottom edge.
    addHairline(card, QStringLiteral("lowerLine"),
                QRectF(0, barFrame.top() - 10 - hairline, width, hairline));
}

Button *SignAlert::makeButton(const QString &title, void (SignAlert::*action)(), QWidget *bar)
{
    // Each button calls its member action on this dialog through the member pointer.
    Button *button = UIButtonExtension::buttonWithTitle(
        title, QString(), this, [this, action] { (this->*action)(); }, bar);
    // A capsule: the corner radius is half the bar's height.
    button->setCornerRadius(Screen::h(23, 25));
    return button;
}

void SignAlert::cancelaction()
{
    // Closes the dialog without calling the completion block.
    dismiss();
}

void SignAlert::againaction()
{
    // Clears only the drawing; the dialog stays open.
    m_signview->erase();
}

void SignAlert::nextaction()
{
    // An empty pad is ignored, and after one confirmation any further tap returns here while the
    // dialog fades out.
    if (m_finished || !m_signview->hasSignature())
        return;
    const QString text = signatureText(m_signview->signatureImage());
    // Without a completion block the dialog stays open and is not marked finished.
    if (!m_shureblock)
        return;
    // Marked before the dismissal and the block run, so a tap that arrives meanwhile returns
    // early.
    m_finished = true;
    dismiss();
    // The dialog is still alive: it is removed only when the fade-out has run.
    const Completion block = m_shureblock;
    block(text);
}

QImage SignAlert::imageWithImageSimple(const QImage &image, QSizeF size)
{
    const qreal scale = Screen::scale();
    // The pixel size is rounded up at the screen scale: 300 × 150 at scale 2 gives 600 × 300, and
    // a width of 101 at scale 1.5 gives 152.
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    // With the ratio set, the painter works in screen units, and the image is transparent wherever
    // nothing is drawn.
    result.setDevicePixelRatio(scale);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The signature is stretched to fill the size; its aspect ratio is not kept.
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    painter.end();
    return result;
}

QString SignAlert::signatureText(const QImage &signature)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imageWithImageSimple(signature, kSignatureSize).save(&buffer, "PNG");
    // Base64 output is ASCII, so reading it as Latin-1 gives exactly the same characters.
    return QString::fromLatin1(png.toBase64());
}
