/*
 * Tests the signature dialog. It checks the layout on the pad, the phone and a 414 x 736 scale-3
 * phone, and the one-pixel lines over the pad. It checks when "确定" calls the completion, that
 * cancel calls nothing, and the Base64 PNG text handed over. It also covers when the completion
 * runs relative to closing, that a keyboard leaves the card alone, the static image-stretching
 * helper, and screenshots. Signing builds and shows each dialog as callers do and counts the
 * completion's calls. strokeAcross and sign draw on the SignatureView with timed drags. Layout
 * expectations take the phone design (375 x 667) or the pad design (768 x 1024) and scale it by
 * the ratio of the screen to that design.
 */
#include "platform/input/KeyboardNotifications.h"
#include "platform/input/SignatureView.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/HairlineView.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/View.h"
#include "platform/widgets/Window.h"
#include "push/SignAlert.h"
#include "support/FrameClock.h"
#include "support/TestSupport.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineF>
#include <QRegularExpression>
#include <QtMath>

using namespace TestSupport;

namespace {

// The stroke colour expected on the pad and in the exported PNG.
const QColor kInk(0, 13, 112);
// Used for the notice text and the buttons; "重写" takes it at 30 % alpha.
const QColor kRed(222, 0, 43);
// The notice must match this text exactly and fit on one line.
const QString kNotice =
    QStringLiteral("Vessara电子公证服务将通过4S店获取您的电子邮箱，以便在您需要时，将您签署的文件发送给您。");

Device::Profile largePhone()
{
    // Scale 3 makes the PNG size round up from 988.5 pixels, and the width gives layout factors
    // above 1.
    return Device::Profile{QStringLiteral("iPhone"), QSizeF(414, 736), 3.0};
}

Device::Profile profileNamed(const QString &name)
{
    if (name == QLatin1String("phone"))
        return Device::phone();
    if (name == QLatin1String("large phone"))
        return largePhone();
    // Any other name falls back to the pad.
    return Device::pad();
}

Button *buttonTitled(QWidget *root, const QString &title)
{
    // Searches all descendants, not only direct children, and returns the first button with that
    // title. It returns null when none matches, which the layout test checks before using it.
    for (Button *button : root->findChildren<Button *>()) {
        if (button->title() == title)
            return button;
    }
    return nullptr;
}

// A dialog as the callers make it: built, shown, then given a completion that counts its calls.
struct Signing
{
    // A QPointer, so the tests and the destructor see null once the dialog has deleted itself
    // after closing.
    QPointer<SignAlert> dialog;
    int calls = 0;
    QString text;

    explicit Signing(bool animated = false, bool withCompletion = true)
    {
        dialog = KQView::init<SignAlert>();
        // Animation is set before show() so the pop-in already follows it. The completion is set
        // after show(), as the callers do.
        dialog->setAnimated(animated);
        dialog->show();
        if (withCompletion) {
            dialog->setShureblock([this](const QString &signature) {
                ++calls;
                text = signature;
            });
        }
        // Only an animated dialog has a pop-in to wait for; an instant one is settled as soon as
        // it is shown.
        if (animated && !waitFor([this] { return !dialog->isPopping(); }))
            qWarning("the dialog did not finish popping in");
    }
    // When the dialog already closed itself, data() is null and the delete does nothing.
    ~Signing() { delete dialog.data(); }

    [[nodiscard]] SignatureView *pad() const { return dialog->signview(); }
    void press(const QString &title) const { tap(buttonTitled(dialog, title)); }
    // A slow horizontal stroke across the middle of the pad, from 10 % to 90 % of its width, at half a
    // point per millisecond on every device (the events' times say so): a solid line of a hand's pace.
    void strokeAcross() const
    {
        const QSizeF size(pad()->size());
        const QPointF from(size.width() * 0.1, size.height() / 2);
        const QPointF to(size.width() * 0.9, size.height() / 2);
        const int steps = 16;
        // Phone example: the pad is 375 wide, so the stroke runs 37.5 to 337.5. That is 300
        // points, or 18.75 per step, and 300 / 16 / 0.5 = 37.5 rounds to 38 ms per step.
        drag(pad(), from, to, steps, qRound(QLineF(from, to).length() / steps / 0.5));
    }
    [[nodiscard]] bool open() const
    {
        // True only while no close has begun: visible, the card fully opaque and the cover at full
        // alpha.
        return dialog && dialog->isVisible() && dialog->cardOpacity() == 1.0 &&
               dialog->coverAlpha() == PopupView::kCoverAlpha;
    }
};

bool near(qreal actual, qreal expected)
{
    return qAbs(actual - expected) <= 1.0;
}

// The message names the checked expression through #actual, then gives its value and the expected
// one.
#define COMPARE_NEAR(actual, expected)                                                                       \
    QVERIFY2(near((actual), (expected)),                                                                     \
             qPrintable(QStringLiteral("%1 is %2, expected %3").arg(#actual).arg(actual).arg(expected)))

// A signature in three strokes: looping letters, a second word and a sweeping underline, in pad
// coordinates, written at a hand's pace.
void sign(SignatureView *pad)
{
    // Points are fractions of the pad's size, so the same signature shape appears on every device.
    const qreal w = pad->width();
    const qreal h = pad->height();
    auto at = [&](qreal x, qreal y) { return QPointF(w * x, h * y); };
    QList<QPointF> letters;
    for (int i = 0; i <= 60; ++i) {
        const qreal t = i / 60.0;
        // x moves from 0.12 to 0.42 with a cosine wobble that makes four loops. Their height
        // shrinks to 60 % by the end, since 1 - 0.4 at t = 1 is 0.6.
        letters.append(at(0.12 + 0.3 * t - 0.035 * qCos(t * 2 * M_PI * 4),
                          0.45 - 0.16 * qSin(t * 2 * M_PI * 4) * (1 - 0.4 * t)));
    }
    QList<QPointF> word;
    for (int i = 0; i <= 40; ++i) {
        const qreal t = i / 40.0;
        // Three half-waves from 0.5 to 0.8 across, each damped by e^-t so the word flattens out.
        word.append(at(0.5 + 0.3 * t, 0.5 - 0.22 * qSin(t * M_PI * 3) * qExp(-t)));
    }
    QList<QPointF> underline;
    for (int i = 0; i <= 24; ++i) {
        const qreal t = i / 24.0;
        // A shallow arc: y goes from 0.74 up to 0.66 at the middle, then back.
        underline.append(at(0.1 + 0.78 * t, 0.74 - 0.08 * qSin(t * M_PI)));
    }
    dragPath(pad, letters, 12);
    dragPath(pad, word, 10);
    dragPath(pad, underline, 6);
}

} // namespace

class tst_SignAlert : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QString>("device");
        QTest::newRow("pad") << QStringLiteral("pad");
        QTest::newRow("phone") << QStringLiteral("phone");
        QTest::newRow("large phone") << QStringLiteral("large phone");
    }
    void layout()
    {
        QFETCH(QString, device);
        const Device::Profile profile = profileNamed(device);
        AppHarness app(profile);
        Signing signing;
        SignAlert *dialog = signing.dialog;
        const bool phone = profile.model == QLatin1String("iPhone");
        const qreal sw = profile.size.width();
        const qreal sh = profile.size.height();
        // The factors scale the design to the screen. On the large phone fx = 414 / 375 ≈ 1.104
        // and fy = 736 / 667 ≈ 1.103; on a 768 x 1024 pad both are 1.
        const qreal fx = sw / (phone ? 375 : 768);
        const qreal fy = sh / (phone ? 667 : 1024);
        // Each picks the phone or the pad design value, then scales it by the matching factor.
        auto dx = [&](qreal p, qreal d) { return (phone ? p : d) * fx; };
        auto dy = [&](qreal p, qreal d) { return (phone ? p : d) * fy; };

        // Card: full width, square corners, no clipping, centred.
        View *card = dialog->alertview();
        // Phone example: the card is 330 high, so its top is (667 - 330) / 2 = 168.5.
        const qreal ch = dy(330, 500);
        const QRectF cardFrame = frameIn(card);
        COMPARE_NEAR(cardFrame.left(), 0);
        COMPARE_NEAR(cardFrame.width(), sw);
        COMPARE_NEAR(cardFrame.height(), ch);
        COMPARE_NEAR(cardFrame.top(), (sh - ch) / 2);
        QCOMPARE(card->cornerRadius(), 0.0);
        QVERIFY(!card->clipsToBounds());
        QCOMPARE(card->backgroundColor(), QColor(Qt::white));

        auto *header = find<ImageView>(card, "headerImage");
        QVERIFY(header);
        QVERIFY(!header->image().isNull());
        QCOMPARE(header->contentMode(), ImageView::ScaleAspectFit);
        const QRectF headerFrame = frameIn(header, card);
        COMPARE_NEAR(headerFrame.left(), 0);
        COMPARE_NEAR(headerFrame.width(), sw);
        // The header is 5 below the card's top, and its height follows the design.
        COMPARE_NEAR(headerFrame.top(), 5);
        COMPARE_NEAR(headerFrame.height(), dy(30, 45));

        // Notice: one line at its natural width, centred, 10 above the card's bottom.
        auto *notice = find<QLabel>(card, "noticeLabel");
        QVERIFY(notice);
        QCOMPARE(notice->text(), kNotice);
        QVERIFY(!notice->wordWrap());
        QCOMPARE(notice->palette().color(QPalette::WindowText), kRed);
        // The notice font scales with width: 14 × 1.104 ≈ 15.46 on the large phone.
        QVERIFY(qAbs(Font::pointSize(notice->font()) - 14 * fx) < 0.01);
        const QRectF noticeFrame = frameIn(notice, card);
        // The label must be at least as wide as its text's advance, so the single line is not cut
        // off.
        QVERIFY(noticeFrame.width() >= QFontMetricsF(notice->font()).horizontalAdvance(kNotice));
        COMPARE_NEAR(noticeFrame.center().x(), sw / 2);
        COMPARE_NEAR(noticeFrame.height(), 20);
        COMPARE_NEAR(noticeFrame.bottom() + 1, ch - 10);

        auto *bar = find<QWidget>(card, "buttonBar");
        QVERIFY(bar);
        const QRectF barFrame = frameIn(bar, card);
        COMPARE_NEAR(barFrame.width(), sw);
        COMPARE_NEAR(barFrame.height(), dy(46, 50));
        // The bar sits 5 above the notice.
        COMPARE_NEAR(barFrame.bottom() + 1, noticeFrame.top() - 5);

        // Three capsules: "重写" centred, "确定" right of it and "取消" left of it, each gap alike.
        Button *again = buttonTitled(bar, QStringLiteral("重写"));
        Button *sure = buttonTitled(bar, QStringLiteral("确定"));
        Button *cancel = buttonTitled(bar, QStringLiteral("取消"));
        QVERIFY(again && sure && cancel);
        // On the phone the buttons are 80 wide and 50 apart; on the pad, 100 and 70.
        const qreal bw = dx(80, 100);
        const qreal gap = dx(50, 70);
        const QRectF againFrame = frameIn(again, bar);
        const QRectF sureFrame = frameIn(sure, bar);
        const QRectF cancelFrame = frameIn(cancel, bar);
        for (const QRectF &frame : {againFrame, sureFrame, cancelFrame}) {
            COMPARE_NEAR(frame.width(), bw);
            COMPARE_NEAR(frame.top(), 0);
            COMPARE_NEAR(frame.height(), barFrame.height());
        }
        COMPARE_NEAR(againFrame.center().x(), sw / 2);
        // "确定" starts one gap after "重写" ends, and "取消" ends one gap before it starts.
        COMPARE_NEAR(sureFrame.left(), againFrame.left() + bw + gap);
        COMPARE_NEAR(cancelFrame.left() + bw, againFrame.left() - gap);
        QColor againBackground = kRed;
        againBackground.setAlphaF(0.3);
        QCOMPARE(again->backgroundColor(), againBackground);
        QCOMPARE(again->titleColor(), kRed);
        QCOMPARE(sure->backgroundColor(), kRed);
        QCOMPARE(sure->titleColor(), QColor(Qt::white));
        QCOMPARE(cancel->backgroundColor(), QColor(215, 216, 217));
        QCOMPARE(cancel->titleColor(), QColor(51, 51, 51));
        // The factory's title font and highlighted colour stay.
        QVERIFY(qAbs(Font::pointSize(sure->titleFont()) - 16 * fx) < 0.01);
        QCOMPARE(sure->titleColor(Button::Highlighted), QColor(Qt::white));
        // Capsule: a corner radius of half the bar's height leaves the corner pixels to the card,
        // while the middle of the top edge is the button's colour.
        const QImage cardLook = card->grab().toImage();
        const QPoint sureAt = frameIn(sure, card).topLeft().toPoint();
        // The radius is half the bar height (23 on the phone, whose bar is 46), so the inset is
        // int(23 × 0.2) = 4. The point (4, 4) is about 26.9 from the corner circle's centre at
        // (23, 23), which is outside the 23 radius and so shows the card's white.
        const int inset = int(dy(23, 25) * 0.2);
        QCOMPARE(QColor(cardLook.pixel(sureAt + QPoint(inset, inset))), QColor(Qt::white));
        QCOMPARE(QColor(cardLook.pixel(sureAt + QPoint(sure->width() / 2, 1))), kRed);

        // Pad: between the header and the bar, full width; the logo inside it, bottom right.
        SignatureView *pad = dialog->signview();
        // The accessor and the child named "signview" must be the same widget.
        QCOMPARE(pad, find<SignatureView>(card, "signview"));
        QCOMPARE(pad->strokeColor(), kInk);
        // The pad is transparent, so the exported PNG holds only the strokes.
        QCOMPARE(pad->backgroundColor().alpha(), 0);
        const QRectF padFrame = frameIn(pad, card);
        COMPARE_NEAR(padFrame.left(), 0);
        COMPARE_NEAR(padFrame.width(), sw);
        // The pad starts 5 below the header and ends 10 above the bar.
        COMPARE_NEAR(padFrame.top(), headerFrame.bottom() + 1 + 5);
        COMPARE_NEAR(padFrame.bottom() + 1, barFrame.top() - 10);

        auto *logo = find<ImageView>(pad, "logoImage");
        QVERIFY(logo);
        QCOMPARE(logo->parentWidget(), pad);
        QVERIFY(!logo->image().isNull());
        QCOMPARE(logo->contentMode(), ImageView::ScaleAspectFit);
        const QRectF logoFrame = frameIn(logo, pad);
        COMPARE_NEAR(logoFrame.width(), dx(100, 150));
        COMPARE_NEAR(logoFrame.height(), dy(20, 30));
        // The logo is inset 15 × fx from the pad's right edge and 5 from its bottom.
        COMPARE_NEAR(logoFrame.right() + 1, padFrame.width() - 15 * fx);
        COMPARE_NEAR(logoFrame.bottom() + 1, padFrame.height() - 5);

        // Two lines over the pad's top and bottom edges, drawn on top of it.
        auto *upper = find<HairlineView>(card, "upperLine");
        auto *lower = find<HairlineView>(card, "lowerLine");
        QVERIFY(upper && lower);
        const QList<QObject *> order = card->children();
        // A later sibling in the children list paints above an earlier one, so both lines must
        // come after the pad.
        QVERIFY(order.indexOf(upper) > order.indexOf(pad));
        QVERIFY(order.indexOf(lower) > order.indexOf(pad));
        // One device pixel high; their frames are in the card's coordinates.
        for (HairlineView *line : {upper, lower}) {
            QCOMPARE(line->parentWidget(), card);
            QCOMPARE(line->backgroundColor(), QColor(234, 234, 234));
            COMPARE_NEAR(line->lineFrame().width(), sw);
            // Exactly 1 / scale, e.g. a third of a point on the large phone.
            QCOMPARE(line->lineFrame().height(), 1 / profile.scale);
        }
        COMPARE_NEAR(upper->lineFrame().top(), padFrame.top());
        // The lower line ends 10 above the bar, which is the pad's bottom edge.
        COMPARE_NEAR(lower->lineFrame().bottom(), barFrame.top() - 10);
    }

    // The lines along the pad's top and bottom edges are one device pixel of grey 234 on each screen
    // scale, inside the pad.
    void linesAreOnePixel_data() { addDeviceScaleRows(); }
    void linesAreOnePixel()
    {
        const qreal scale = deviceScaleRow().scale;
        AppHarness app(deviceScaleRow());
        Signing signing;
        View *card = signing.dialog->alertview();
        const QRectF pad = frameIn(signing.pad(), card);
        const QRectF bar = frameIn(find(card, "buttonBar"), card);
        const qreal pixel = 1 / scale;
        // The lower line is expected one device pixel above the pad's bottom edge (10 above the
        // bar), so both lines lie inside the pad.
        const QString faults = lineFaults(card, scale,
                                          {QRectF(0, pad.top(), card->width(), pixel),
                                           QRectF(0, bar.top() - 10 - pixel, card->width(), pixel)},
                                          QColor(234, 234, 234));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // "确定" does nothing and calls nothing while the pad holds no stroke, or with no completion set.
    void confirmWithoutSignature_data()
    {
        QTest::addColumn<QList<QLineF>>("gestures");
        QTest::addColumn<bool>("rewrite");
        QTest::addColumn<bool>("withCompletion");

        // Zero-length lines stand for taps, the rest for drags. rewrite taps "重写" after the
        // gestures.
        QTest::newRow("untouched pad") << QList<QLineF>{} << false << true;
        QTest::newRow("after 重写") << QList<QLineF>{{100, 60, 300, 90}} << true << true;
        QTest::newRow("taps only") << QList<QLineF>{{80, 50, 80, 50}, {160, 70, 160, 70}, {240, 60, 240, 60}}
                                   << false << true;
        QTest::newRow("signed but no completion") << QList<QLineF>{{100, 60, 300, 90}} << false << false;
    }
    void confirmWithoutSignature()
    {
        QFETCH(QList<QLineF>, gestures);
        QFETCH(bool, rewrite);
        QFETCH(bool, withCompletion);

        AppHarness app;
        Signing signing(false, withCompletion);
        for (const QLineF &gesture : gestures) {
            if (gesture.length() == 0)
                tap(signing.pad(), gesture.p1());
            else
                drag(signing.pad(), gesture.p1(), gesture.p2());
        }
        if (rewrite) {
            // The drag must have made a signature first, so the check after "重写" proves it was
            // cleared.
            QVERIFY(signing.pad()->hasSignature());
            signing.press(QStringLiteral("重写"));
            QVERIFY(!signing.pad()->hasSignature());
        }
        signing.press(QStringLiteral("确定"));
        // The 50 ms wait lets any queued close start before the checks.
        QTest::qWait(50);
        QCOMPARE(signing.calls, 0);
        // open() proves no fade began, and the completion count proves nothing was called.
        QVERIFY(signing.open());
    }

    void cancelCallsNothing_data()
    {
        QTest::addColumn<bool>("withSignature");
        QTest::newRow("empty pad") << false;
        QTest::newRow("signed pad") << true;
    }
    void cancelCallsNothing()
    {
        QFETCH(bool, withSignature);
        AppHarness app;
        // The dialog is animated, so cancel goes through the fade before the dialog is deleted.
        Signing signing(true);
        if (withSignature)
            signing.strokeAcross();
        QCOMPARE(signing.pad()->hasSignature(), withSignature);
        signing.press(QStringLiteral("取消"));
        // It fades out in 0.4 s and leaves the window.
        QVERIFY(waitFor([&] { return signing.dialog.isNull(); }, 20000));
        QCOMPARE(signing.calls, 0);
    }

    // The text: standard Base64 on one line of a PNG of 329.5 x 125 points at the screen's scale,
    // transparent but for the strokes, which have the stroke colour. A fractional pixel width is
    // rounded up.
    void signatureText_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QSize>("pixels");
        // The size depends only on the scale, not on the screen, so the pad and the phone at scale
        // 2 both give 329.5 × 2 = 659 by 250.
        QTest::newRow("pad, scale 2") << QStringLiteral("pad") << QSize(659, 250);
        QTest::newRow("phone, scale 2") << QStringLiteral("phone") << QSize(659, 250);
        QTest::newRow("large phone, scale 3") << QStringLiteral("large phone") << QSize(989, 375);
    }
    void signatureText()
    {
        QFETCH(QString, device);
        QFETCH(QSize, pixels);
        AppHarness app(profileNamed(device));
        Signing signing;
        signing.strokeAcross();
        signing.press(QStringLiteral("确定"));
        // The completion runs synchronously within the tap, so one call is already counted here.
        QCOMPARE(signing.calls, 1);

        const QString text = signing.text;
        QVERIFY(!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')));
        QCOMPARE(text.size() % 4, 0);
        // One line with no line breaks, a length that is a multiple of four (the padding
        // included), and only the standard alphabet with at most two '=' at the end.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$")).match(text).hasMatch());
        const auto decoded =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(decoded);
        // The bytes must start with the PNG file signature before they are decoded as an image.
        QVERIFY(decoded.decoded.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage png = QImage::fromData(decoded.decoded, "PNG").convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(png.size(), pixels);

        // The stroke ran along the middle from 10 % to 90 % of the width: only there is ink.
        const qreal band = pixels.height() * 0.08;
        for (int y = 0; y < png.height(); ++y) {
            for (int x = 0; x < png.width(); ++x) {
                const QRgb pixel = png.pixel(x, y);
                if (qAlpha(pixel) == 0)
                    continue;
                QVERIFY2(qAbs(y - png.height() / 2.0) <= band && x >= png.width() * 0.08 &&
                             x <= png.width() * 0.92,
                         qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
                // Edge pixels are partly covered; unpremultiplying their 8-bit values rounds, so the
                // less opaque a pixel, the wider the tolerance of its colour.
                const int tolerance = qAlpha(pixel) == 255 ? 1 : 8;
                // Pixels below alpha 64 are not checked for colour: unpremultiplying them is too
                // coarse to compare.
                if (qAlpha(pixel) >= 64) {
                    QVERIFY2(qAbs(qRed(pixel) - kInk.red()) <= tolerance &&
                                 qAbs(qGreen(pixel) - kInk.green()) <= tolerance &&
                                 qAbs(qBlue(pixel) - kInk.blue()) <= tolerance,
                             qPrintable(
                                 QStringLiteral("%1 alpha %2").arg(QColor(pixel).name()).arg(qAlpha(pixel))));
                }
            }
        }
        // And the stroke is there, all along.
        for (qreal at : {0.2, 0.5, 0.8}) {
            // Down each of three columns the most opaque pixel must reach alpha 160. A gap in the
            // line would fail at that column.
            int densest = 0;
            for (int y = 0; y < png.height(); ++y)
                densest = qMax(densest, qAlpha(png.pixel(int(png.width() * at), y)));
            QVERIFY2(densest >= 160, qPrintable(QString::number(densest)));
        }
    }

    // The completion runs after the dialog began to close, and only once, even when "确定" is tapped
    // again while it fades.
    void completionAfterDismissOnce_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("animated") << true;
        QTest::newRow("instant") << false;
    }
    void completionAfterDismissOnce()
    {
        QFETCH(bool, animated);
        // Frame by frame: a busy machine slows the fade, never skips past the state checked on the way.
        const FrameClock frames;
        AppHarness app;
        // No completion is set by Signing, so this test can set its own that inspects the dialog
        // during the call.
        Signing signing(animated, false);
        QPointer<SignAlert> dialog = signing.dialog;
        int calls = 0;
        bool closingWhenCalled = false;
        dialog->setShureblock([&](const QString &) {
            ++calls;
            if (!animated) {
                // Without animation the dialog must already be hidden when the completion runs.
                closingWhenCalled = !dialog->isVisible();
                return;
            }
            // Still on screen while the caller starts its work, and already fading.
            QVERIFY(dialog && dialog->isVisible());
            // With animation, the fade of both the card and the cover must have begun while the
            // completion is running.
            closingWhenCalled = waitFor([&] {
                return dialog && dialog->cardOpacity() < 1.0 && dialog->coverAlpha() < PopupView::kCoverAlpha;
            });
        });
        signing.strokeAcross();
        Button *sure = buttonTitled(dialog, QStringLiteral("确定"));
        tap(sure);
        // The completion runs within the tap, once.
        QCOMPARE(calls, 1);
        QVERIFY(closingWhenCalled);
        // A second tap is only possible while the dialog is still visible, and it must not call
        // the completion again.
        if (dialog && dialog->isVisible())
            tap(sure);
        QVERIFY(waitFor([&] { return dialog.isNull(); }, 20000));
        QCOMPARE(calls, 1);
    }

    // The dialog has no text fields: a keyboard showing does not move its card.
    void keyboardLeavesTheCard()
    {
        AppHarness app;
        Signing signing;
        const QRect before = signing.dialog->alertview()->geometry();
        // A 400-high keyboard across the bottom of a 768 x 1024 screen. Both the begin and the end
        // frame are posted.
        const QRectF keyboard(0, 1024 - 400, 768, 400);
        NotificationCenter::defaultCenter().post(
            UIKeyboardWillShowNotification,
            {{UIKeyboardFrameBeginUserInfoKey, keyboard}, {UIKeyboardFrameEndUserInfoKey, keyboard}});
        // The 300 ms wait gives any animated move time to show before the frame is compared.
        QTest::qWait(300);
        QCOMPARE(signing.dialog->alertview()->geometry(), before);
    }

    void imageWithImageSimple_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("scale 2") << 2.0 << QSizeF(329.5, 125) << QSize(659, 250);
        QTest::newRow("scale 3 rounds up") << 3.0 << QSizeF(329.5, 125) << QSize(989, 375);
        QTest::newRow("scale 1 rounds up") << 1.0 << QSizeF(329.5, 125) << QSize(330, 125);
    }
    void imageWithImageSimple()
    {
        QFETCH(double, scale);
        QFETCH(QSizeF, size);
        QFETCH(QSize, pixels);
        // The profile's scale sets both the output's pixel size and its devicePixelRatio. At scale
        // 1, 329.5 rounds up to 330.
        Device::setProfile(Device::Profile{QStringLiteral("iPad"), QSizeF(768, 1024), scale});
        // A tall source, left half ink and right half clear: stretched, not fitted.
        QImage source(100, 300, QImage::Format_ARGB32_Premultiplied);
        source.fill(Qt::transparent);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < 50; ++x)
                source.setPixelColor(x, y, kInk);
        const QImage result =
            SignAlert::imageWithImageSimple(source, size).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(result.size(), pixels);
        QCOMPARE(result.devicePixelRatio(), scale);
        QVERIFY(result.hasAlphaChannel());
        // The top, middle and bottom rows are sampled at a quarter and three quarters of the
        // width. Ink at full alpha on the left and clear on the right shows the whole height was
        // stretched, not letterboxed.
        for (int y : {0, result.height() / 2, result.height() - 1}) {
            QCOMPARE(QColor(result.pixel(result.width() / 4, y)), kInk);
            QCOMPARE(qAlpha(result.pixel(result.width() / 4, y)), 255);
            QCOMPARE(qAlpha(result.pixel(result.width() * 3 / 4, y)), 0);
        }
        // The pad profile is set back so later tests do not inherit this row's scale.
        Device::setProfile(Device::pad());
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("device");
        QTest::newRow("pad") << QStringLiteral("pad");
        QTest::newRow("phone") << QStringLiteral("phone");
    }
    void screenshots()
    {
        QFETCH(QString, device);
        AppHarness app(profileNamed(device));
        Signing signing(true);
        // Signing waits until the cover has fully faded in, so the screenshot shows the dialog's
        // settled look.
        QVERIFY(waitFor([&] { return signing.dialog->coverAlpha() >= PopupView::kCoverAlpha; }, 20000));
        sign(signing.pad());
        // The drawn strokes must count as a signature before the screenshot is taken.
        QVERIFY(signing.pad()->hasSignature());
        screenshot(app.window(), QStringLiteral("SignAlert-%1").arg(device));
    }
};

PADSIGN_TEST_MAIN(tst_SignAlert)
#include "tst_SignAlert.moc"
