/*
 * Widget tests for STImageVIew's zoom overlay. Page places one view inside a window, and the
 * TimedInput helpers drive touch pinches, trackpad zoom, Ctrl+wheel and taps. The overlay is a
 * ScrollView child found by the object name "scaleScrollView", and it holds an ImageView copy
 * named "scaleImgV". A null overlay therefore means the overlay is closed. The tests cover how
 * setCouldsacled gates zooming, how scale steps add up and are clamped to [1, 2], the copy's
 * geometry and centring, double-tap toggling, reset behaviour, when the copy's image is taken,
 * panning without bounce, and screenshots.
 */
#include "common/STImageVIew.h"
#include "platform/widgets/ScrollView.h"
#include "support/TestSupport.h"
#include "support/TimedInput.h"

#include <QPainter>

#include <memory>

using namespace TestSupport;

namespace {

// The four gestures that zoomIn can replay, so that each data row picks one.
enum class Input
{
    TouchPinch,
    TrackpadPinch,
    CtrlWheel,
    DoubleTap
};

// A page image with a frame and bands, so that a zoomed copy is easy to see in a screenshot.
QImage pageImage(const QColor &band)
{
    // With bands every 80 px from y = 60 while y < 554, bands start at 60, 140, …, 540, which
    // gives seven bands.
    QImage image(420, 594, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 6));
    // Inset by half the 6-px pen width so that the whole frame stroke lands inside the image.
    p.drawRect(image.rect().adjusted(3, 3, -3, -3));
    for (int y = 60; y < image.height() - 40; y += 80)
        p.fillRect(40, y, image.width() - 80, 30, band);
    return image;
}

// A window with one page view at (10, 10).
struct Page
{
    // The window owns the view through Qt parenting, so view is a non-owning pointer that is freed
    // with the window.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    STImageVIew *view = nullptr;

    Page(QSizeF size, bool allowed, bool withImage = true)
    {
        // The window is 20 px larger than the view in each direction, which leaves a 10-px margin
        // around the view at (10, 10).
        window->resize(int(size.width()) + 20, int(size.height()) + 20);
        view = new STImageVIew(QRectF(QPointF(10, 10), size), window.get());
        // The allowed flag decides whether any gesture may zoom, as zoomOnlyWhenAllowed checks.
        view->setCouldsacled(allowed);
        view->setContentMode(ImageView::ScaleAspectFit);
        // Passing false leaves the view without an image, so copyIsTakenOnce can supply one later.
        if (withImage)
            view->setImage(pageImage(QColor(30, 90, 200)));
        window->show();
        // A window that never gets exposed only logs a warning; the test still runs.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
    }
    // Both lookups go by object name and return nullptr once the overlay has been removed.
    [[nodiscard]] ScrollView *overlay() const { return view->findChild<ScrollView *>("scaleScrollView"); }
    [[nodiscard]] ImageView *copy() const { return view->findChild<ImageView *>("scaleImgV"); }
};

// Each branch applies a single zoom-in step. The pinch widens the finger distance from 100 to 150,
// a factor of 1.5. The wheel sends one notch up (+120). The double tap sends two taps.
void zoomIn(QWidget *view, Input input)
{
    switch (input) {
    case Input::TouchPinch:
        pinch(view, 100, 150);
        break;
    case Input::TrackpadPinch:
        trackpadZoom(view, 0.5);
        break;
    case Input::CtrlWheel:
        wheel(view, QPoint(0, 120), Qt::ControlModifier);
        break;
    case Input::DoubleTap:
        taps(view, 2);
        break;
    }
}

// The default tolerance of 1e-3 absorbs floating-point error in the derived sizes.
bool near(qreal a, qreal b, qreal tolerance = 1e-3)
{
    return qAbs(a - b) <= tolerance;
}

} // namespace

// Registers Input so that it can be used as a QTest column.
Q_DECLARE_METATYPE(Input)

class tst_STImageVIew : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void zoomOnlyWhenAllowed_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("touch pinch, not allowed") << Input::TouchPinch << false;
        QTest::newRow("trackpad pinch, not allowed") << Input::TrackpadPinch << false;
        QTest::newRow("ctrl wheel, not allowed") << Input::CtrlWheel << false;
        QTest::newRow("double tap, not allowed") << Input::DoubleTap << false;
        QTest::newRow("touch pinch, allowed") << Input::TouchPinch << true;
        QTest::newRow("trackpad pinch, allowed") << Input::TrackpadPinch << true;
        QTest::newRow("ctrl wheel, allowed") << Input::CtrlWheel << true;
        QTest::newRow("double tap, allowed") << Input::DoubleTap << true;
    }
    // When zooming is not allowed, all three signs of zooming must be absent: the zoomed flag, the
    // overlay and a scale above one.
    void zoomOnlyWhenAllowed()
    {
        QFETCH(Input, input);
        QFETCH(bool, allowed);
        Page page(QSizeF(300, 400), allowed);
        zoomIn(page.view, input);
        QCOMPARE(page.view->isZoomed(), allowed);
        QCOMPARE(page.overlay() != nullptr, allowed);
        QCOMPARE(page.view->scale() > 1, allowed);
    }

    // Every report adds the change since the previous one to the scale, which stays within [1, 2].
    void pinchSteps_data()
    {
        QTest::addColumn<QList<qreal>>("factors"); // touch pinches: end distance / start distance
        QTest::addColumn<int>("wheelNotches");     // then Ctrl+wheel notches (each adds 2^(n/4) - 1)
        QTest::addColumn<qreal>("expected");
        QTest::newRow("one and a half") << QList<qreal>{1.5} << 0 << 1.5;
        // The steps add rather than multiply: 1 + 0.25 + 0.5 = 1.75.
        QTest::newRow("two pinches add up") << QList<qreal>{1.25, 1.5} << 0 << 1.75;
        QTest::newRow("beyond two stops at two") << QList<qreal>{3.0} << 0 << 2.0;
        // 1.5 − 0.75 = 0.75, which is clamped up to 1.
        QTest::newRow("below one stops at one") << QList<qreal>{1.5, 0.25} << 0 << 1.0;
        // One notch adds 2^(1/4) − 1 ≈ 0.1892, so two notches give about 1.378.
        QTest::newRow("wheel notches add their steps")
            << QList<qreal>{} << 2 << 1.0 + 2 * (0.18920711500272103);
        // Eight notches would reach about 2.51, so the scale stops at 2.
        QTest::newRow("wheel up past two") << QList<qreal>{} << 8 << 2.0;
        // A notch down adds 2^(−1/4) − 1 ≈ −0.159. Eight of them take off about 1.27, far more
        // than the 0.5 above one.
        QTest::newRow("wheel down from 1.5 stops at one") << QList<qreal>{1.5} << -8 << 1.0;
    }
    void pinchSteps()
    {
        QFETCH(QList<qreal>, factors);
        QFETCH(int, wheelNotches);
        QFETCH(qreal, expected);
        Page page(QSizeF(300, 400), true);
        for (qreal factor : factors)
            pinch(page.view, 100, 100 * factor);
        for (int i = 0; i < qAbs(wheelNotches); ++i)
            wheel(page.view, QPoint(0, wheelNotches > 0 ? 120 : -120), Qt::ControlModifier);
        QVERIFY2(near(page.view->scale(), expected), qPrintable(QString::number(page.view->scale())));
        // Pinching never closes the overlay, not even at one.
        QVERIFY(page.overlay());
        QVERIFY(page.overlay()->isVisible());
        const QRectF frame = page.view->scaleImageFrame();
        // The copy's width is the view's 300 times the scale, and its height keeps the 297:210
        // ratio. At 1.75 that gives 525 by about 742.5.
        QVERIFY(near(frame.width(), 300 * expected));
        QVERIFY(near(frame.height(), 300 * 297.0 / 210.0 * expected));
    }

    // The copy is stretched to A4 portrait and centred in the overlay's content.
    void geometry_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRectF>("copy");
        QTest::addColumn<QSizeF>("contentSize");
        QTest::addColumn<QPointF>("contentOffset");
        // 300 x 297 / 210 = 424.2857...
        QTest::newRow("300 wide at 1")
            << QSizeF(300, 400) << 1.0 << QRectF(0, 200 - 212.142857, 300, 424.285714) << QSizeF(0, 0)
            << QPointF(0, 0);
        // At scale 2 the copy sits at the origin and fills the content. The offset centres it:
        // (600 − 300) / 2 = 150 and (848.57 − 400) / 2 ≈ 224.29.
        QTest::newRow("300 wide at 2") << QSizeF(300, 400) << 2.0 << QRectF(0, 0, 600, 848.571429)
                                       << QSizeF(600, 848.571429) << QPointF(150, 224.285714);
        QTest::newRow("300 wide at 1.5") << QSizeF(300, 400) << 1.5 << QRectF(0, 0, 450, 636.428571)
                                         << QSizeF(450, 636.428571) << QPointF(75, 118.214286);
        QTest::newRow("page taller than the copy")
            << QSizeF(300, 1000) << 1.5 << QRectF(0, 500 - 318.214286, 450, 636.428571) << QSizeF(450, 1000)
            << QPointF(75, 0);
        // A requested scale of 7 gives the same result as 2.
        QTest::newRow("clamped to 2") << QSizeF(300, 400) << 7.0 << QRectF(0, 0, 600, 848.571429)
                                      << QSizeF(600, 848.571429) << QPointF(150, 224.285714);
    }
    void geometry()
    {
        QFETCH(QSizeF, page);
        QFETCH(qreal, scale);
        QFETCH(QRectF, copy);
        QFETCH(QSizeF, contentSize);
        QFETCH(QPointF, contentOffset);
        Page p(page, true);
        p.view->setScaleImageWithScale(scale);
        const QRectF frame = p.view->scaleImageFrame();
        QVERIFY2(near(frame.x(), copy.x()) && near(frame.y(), copy.y()) &&
                     near(frame.width(), copy.width()) && near(frame.height(), copy.height()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        // The widget sits on whole points around that frame.
        QVERIFY(qAbs(p.copy()->geometry().width() - copy.width()) <= 1);
        QVERIFY(qAbs(p.copy()->geometry().height() - copy.height()) <= 1);
        ScrollView *overlay = p.overlay();
        // The overlay covers the whole page view, starting at its origin.
        QCOMPARE(overlay->geometry(), QRect(QPoint(0, 0), page.toSize()));
        QVERIFY(!overlay->bounces());
        QVERIFY(near(overlay->contentSize().width(), contentSize.width()));
        QVERIFY(near(overlay->contentSize().height(), contentSize.height()));
        QVERIFY(near(overlay->contentOffset().x(), contentOffset.x()));
        QVERIFY(near(overlay->contentOffset().y(), contentOffset.y()));
        // The overlay is the page view's topmost subview.
        QCOMPARE(p.view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).constLast(), overlay);
    }

    void doubleTap_data()
    {
        QTest::addColumn<qreal>("before");    // scale set by a pinch first; 0 = none
        QTest::addColumn<bool>("resetFirst"); // resetView before the double tap
        QTest::addColumn<qreal>("after");
        QTest::addColumn<bool>("closes");
        // The rows show that the target depends on the scale and not on whether the overlay is
        // open. At scale 1 a double tap goes to 2. Above 1 it goes back to 1 and closes, even
        // after resetView has closed the overlay.
        QTest::newRow("unzoomed page goes to 2") << 0.0 << false << 2.0 << false;
        QTest::newRow("1.5 goes to 1 and closes") << 1.5 << false << 1.0 << true;
        QTest::newRow("2 after a reset goes to 1 and closes") << 2.0 << true << 1.0 << true;
    }
    void doubleTap()
    {
        QFETCH(qreal, before);
        QFETCH(bool, resetFirst);
        QFETCH(qreal, after);
        QFETCH(bool, closes);
        Page page(QSizeF(300, 400), true);
        if (before > 0)
            page.view->setScaleImageWithScale(before);
        if (resetFirst) {
            page.view->resetView();
            QVERIFY(!page.view->isZoomed());
        }
        QElapsedTimer clock;
        clock.start();
        taps(page.view, 2);
        // The scale takes its new value as soon as the taps are delivered, while the frame is
        // still animating.
        QCOMPARE(page.view->scale(), after);
        // The overlay shows during the half-second animation, at the new scale once it is over.
        QVERIFY(page.overlay() && page.overlay()->isVisible());
        QTest::qWait(250);
        // 450 ms leaves a margin before the half-second animation ends. Past that point the
        // overlay may already have closed.
        if (clock.elapsed() < 450) // a busy machine may have slept past the animation
            QVERIFY(page.view->isZoomed());
        QVERIFY(waitFor(
            [&] {
                // The wait ends when the overlay has closed, or when the animated frame width
                // reaches 300 × after.
                return closes ? !page.view->isZoomed()
                              : near(page.view->scaleImageFrame().width(), 300 * after);
            },
            30000));
        QCOMPARE(page.view->isZoomed(), !closes);
        QCOMPARE(page.overlay() != nullptr, !closes);
        if (!closes)
            QVERIFY(near(page.view->scaleImageFrame().width(), 300 * after));
        QCOMPARE(page.view->scale(), after);
    }

    void resetKeepsScale()
    {
        Page page(QSizeF(300, 400), true);
        // A factor of 3 would give 3, which is clamped to 2.
        pinch(page.view, 100, 300);
        QCOMPARE(page.view->scale(), 2.0);
        page.view->resetView();
        QVERIFY(!page.view->isZoomed());
        // Polls until the overlay has been removed, because it may go after resetView returns.
        QTRY_VERIFY(!page.overlay());
        QCOMPARE(page.view->scale(), 2.0);
        // The next pinch resumes from 2: a pinch to 0.75 takes a quarter off.
        pinch(page.view, 100, 75);
        QVERIFY(near(page.view->scale(), 1.75));
        QVERIFY(page.view->isZoomed());
    }

    // The copy takes its image when the overlay opens, and only then. An image set while the
    // overlay is open, or a later scale change, leaves the copy empty. After a reset, opening
    // again picks up the image that arrived.
    void copyIsTakenOnce()
    {
        Page page(QSizeF(300, 400), true, false);
        page.view->setScaleImageWithScale(2);
        QVERIFY(page.copy()->image().isNull());
        const QImage arrived = pageImage(Qt::red);
        page.view->setImage(arrived);
        QVERIFY(page.copy()->image().isNull());
        page.view->setScaleImageWithScale(1.5);
        QVERIFY(page.copy()->image().isNull());
        page.view->resetView();
        page.view->setScaleImageWithScale(1.5);
        QCOMPARE(page.copy()->image(), arrived);
    }

    void dragPansTheEnlargedPage()
    {
        Page page(QSizeF(300, 400), true);
        page.view->setScaleImageWithScale(2);
        ScrollView *overlay = page.overlay();
        const QPointF start = overlay->contentOffset();
        // Dragging up and to the left moves the content that way, so both offsets grow.
        drag(page.view, QPointF(150, 200), QPointF(100, 150), 5, 30);
        QTRY_VERIFY(!overlay->isDecelerating());
        QVERIFY(overlay->contentOffset().x() > start.x());
        QVERIFY(overlay->contentOffset().y() > start.y());
        // No bouncing: dragged far past the top-left corner, the copy never leaves the overlay's edges.
        QPointF lowest = overlay->contentOffset();
        // Records the smallest offset seen on every scroll step, so that even a momentary
        // overshoot past zero would show.
        connect(overlay, &ScrollView::didScroll, this, [&] {
            lowest.setX(qMin(lowest.x(), overlay->contentOffset().x()));
            lowest.setY(qMin(lowest.y(), overlay->contentOffset().y()));
        });
        for (int i = 0; i < 3; ++i) {
            // Each drag down and to the right pushes towards the top-left corner. Three drags
            // bring the offset to (0, 0), and it never goes below that.
            drag(page.view, QPointF(10, 10), QPointF(290, 390), 5, 30);
            QTRY_VERIFY(!overlay->isDecelerating());
        }
        QCOMPARE(overlay->contentOffset(), QPointF(0, 0));
        QCOMPARE(lowest, QPointF(0, 0));
    }

    void screenshots()
    {
        // The three captures show the page alone and then the overlay at scales 1 and 2.
        Page page(QSizeF(384, 512), true);
        screenshot(page.window.get(), "STImageVIew-page");
        page.view->setScaleImageWithScale(1);
        screenshot(page.window.get(), "STImageVIew-zoom-1");
        page.view->setScaleImageWithScale(2);
        screenshot(page.window.get(), "STImageVIew-zoom-2");
    }
};

PADSIGN_TEST_MAIN(tst_STImageVIew)
#include "tst_STImageVIew.moc"
