/*
 * Drives SignatureView through synthetic mouse and touch input in a real 400 by 200 window and
 * inspects the image it exports. PadWindow builds the window and the pad, perform turns lines into
 * taps or drags, and sameColour compares RGB channels within a tolerance while ignoring alpha. The
 * tests cover when a signature counts as present, the colour and extent of exported pixels, stroke
 * width against event timestamps, touch input, resizing and erasing. init selects the pad device
 * profile before each test, and every pixel check assumes the exported image has twice the pad's
 * size in points.
 */
#include "platform/input/SignatureView.h"
#include "support/TestSupport.h"

#include <QLineF>
#include <QPointingDevice>

using namespace TestSupport;

namespace {

const QColor kInk(0, 13, 112);
constexpr QSize kPadSize(400, 200);

// A window holding one pad that fills it.
struct PadWindow
{
    // The window owns the pad through Qt parenting, so the pad is deleted with the fixture.
    QWidget window;
    SignatureView *pad = nullptr;

    PadWindow()
    {
        window.resize(kPadSize);
        pad = new SignatureView(&window);
        pad->setObjectName(QStringLiteral("signview"));
        pad->setGeometry(QRect(QPoint(0, 0), kPadSize));
        pad->setStrokeColor(kInk);
        pad->setBackgroundColor(Qt::transparent);
        window.show();
        // A window that is not exposed only warns here; the test's own checks then fail if drawing
        // did not happen.
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the pad window was not exposed");
    }
};

// A zero-length line is a tap; any other a drag along it.
void perform(SignatureView *pad, const QList<QLineF> &gestures)
{
    for (const QLineF &gesture : gestures) {
        if (gesture.length() == 0)
            tap(pad, gesture.p1());
        else
            drag(pad, gesture.p1(), gesture.p2());
    }
}

bool sameColour(QRgb pixel, const QColor &colour, int tolerance)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance &&
           qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
           qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

} // namespace

class tst_SignatureView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before every test function, so each one starts from the pad profile.
    void init() { Device::setProfile(Device::pad()); }

    void hasSignature_data()
    {
        QTest::addColumn<QList<QLineF>>("gestures");
        QTest::addColumn<bool>("erased");
        QTest::addColumn<bool>("expected");

        QTest::newRow("untouched") << QList<QLineF>{} << false << false;
        QTest::newRow("one tap") << QList<QLineF>{{50, 50, 50, 50}} << false << false;
        QTest::newRow("several taps")
            << QList<QLineF>{{50, 50, 50, 50}, {120, 80, 120, 80}, {200, 60, 200, 60}} << false << false;
        // This drag moves about 2.24 points, under the smoother's 5 point minimum, so no stroke is
        // kept.
        QTest::newRow("drag shorter than the tremble limit")
            << QList<QLineF>{{50, 50, 52, 51}} << false << false;
        QTest::newRow("drag") << QList<QLineF>{{40, 100, 360, 120}} << false << true;
        QTest::newRow("taps then a drag")
            << QList<QLineF>{{50, 50, 50, 50}, {40, 100, 360, 120}} << false << true;
        // erase must drop the stroke, so hasSignature turns false and the image is null again.
        QTest::newRow("drag then erase") << QList<QLineF>{{40, 100, 360, 120}} << true << false;
    }
    void hasSignature()
    {
        QFETCH(QList<QLineF>, gestures);
        QFETCH(bool, erased);
        QFETCH(bool, expected);

        PadWindow fixture;
        perform(fixture.pad, gestures);
        if (erased)
            fixture.pad->erase();
        QCOMPARE(fixture.pad->hasSignature(), expected);
        // The exported image is null exactly when there is no signature.
        QCOMPARE(fixture.pad->signatureImage().isNull(), !expected);
    }

    // The image holds the strokes in their colour on a transparent ground, at the screen's scale.
    void imageHoldsTheStrokes()
    {
        PadWindow fixture;
        drag(fixture.pad, QPointF(40, 100), QPointF(360, 100), 20);
        const QImage image = fixture.pad->signatureImage().convertToFormat(QImage::Format_ARGB32);
        // At a device pixel ratio of 2 the 400 by 200 pad exports 800 by 400 pixels.
        QCOMPARE(image.size(), kPadSize * 2);
        QCOMPARE(image.devicePixelRatio(), 2.0);

        // On the stroke's line: solid ink.
        for (int x : {100, 200, 300}) {
            // Pad coordinates are doubled to address image pixels.
            const QRgb pixel = image.pixel(2 * x, 2 * 100);
            QCOMPARE(qAlpha(pixel), 255);
            QVERIFY(sameColour(pixel, kInk, 0));
        }
        // Away from it: nothing.
        for (QPoint at :
             {QPoint(10, 10), QPoint(200, 20), QPoint(200, 180), QPoint(20, 100), QPoint(390, 100)})
            QCOMPARE(qAlpha(image.pixel(2 * at)), 0);
        // Every touched pixel is ink, edges included (smoothing changes coverage, not colour).
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0)
                    continue;
                ++inked;
                // The stroke runs along y = 100 points, pixel row 200; at most 3.5 points wide,
                // its ink and antialiased edge stay within 8 rows.
                QVERIFY2(qAbs(y - 200) <= 8, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
                // Only mostly opaque pixels get a colour check, since faint edge pixels carry more
                // rounding error.
                if (qAlpha(pixel) >= 128)
                    QVERIFY(sameColour(pixel, kInk, 3));
            }
        }
        // The stroke spans 320 points, 640 pixels, so more inked pixels than that means it is
        // thicker than a single pixel row.
        QVERIFY(inked > 2 * 320);
    }

    // The width follows the pace the events' timestamps tell, not when they are handled: the moves
    // go in at once, their times stepMs apart. 20 points a step: slow is about 3 points wide, fast
    // the 1 point minimum.
    void widthFollowsSpeed_data()
    {
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("minRows");
        QTest::addColumn<int>("maxRows");
        // 20 points per 120 ms is about 0.167 point/ms and 3.5 / 1.167 is about 3 points, near 6
        // pixel rows; 20 points per 2 ms is 10 point/ms, the 1 point minimum, about 2 rows.
        QTest::newRow("slow") << 120 << 5 << 8;
        QTest::newRow("fast") << 2 << 1 << 3;
    }
    void widthFollowsSpeed()
    {
        QFETCH(int, stepMs);
        QFETCH(int, minRows);
        QFETCH(int, maxRows);
        PadWindow fixture;
        QWindow *window = fixture.window.windowHandle();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(40, 100));
        for (int x = 60; x <= 360; x += 20)
            QTest::mouseMove(window, QPoint(x, 100), stepMs);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(360, 100), stepMs);
        const QImage image = fixture.pad->signatureImage().convertToFormat(QImage::Format_ARGB32);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += qAlpha(image.pixel(400, y)) >= 128 ? 1 : 0;
        QVERIFY2(rows >= minRows && rows <= maxRows, qPrintable(QString::number(rows)));
    }

    void touchDraws()
    {
        PadWindow fixture;
        static QPointingDevice *device = QTest::createTouchDevice(); // registered with Qt for the whole run
        QWindow *window = fixture.window.windowHandle();
        QTest::touchEvent(window, device).press(0, QPoint(40, 100));
        for (int x = 60; x <= 360; x += 20) {
            // Real waits between moves give the touch events rising timestamps, so the smoother
            // sees a finite speed.
            QTest::qWait(16);
            QTest::touchEvent(window, device).move(0, QPoint(x, 100));
        }
        QTest::touchEvent(window, device).release(0, QPoint(360, 100));
        QVERIFY(fixture.pad->hasSignature());
        QCOMPARE(qAlpha(fixture.pad->signatureImage().pixel(2 * 200, 2 * 100)), 255);
    }

    // The strokes are kept when the pad changes size; the image always has the pad's size.
    void imageFollowsThePadSize()
    {
        PadWindow fixture;
        drag(fixture.pad, QPointF(40, 100), QPointF(360, 100));
        // The point (200, 100) still lies inside the 300 by 150 pad, so the kept stroke must still
        // cover it in the 600 by 300 image.
        fixture.pad->resize(300, 150);
        const QImage image = fixture.pad->signatureImage();
        QCOMPARE(image.size(), QSize(600, 300));
        QCOMPARE(qAlpha(image.pixel(2 * 200, 2 * 100)), 255);
    }

    void eraseClearsThePad()
    {
        PadWindow fixture;
        drag(fixture.pad, QPointF(40, 100), QPointF(360, 100));
        fixture.pad->erase();
        drag(fixture.pad, QPointF(200, 20), QPointF(200, 180));
        const QImage image = fixture.pad->signatureImage();
        // (100, 100) lay only on the erased stroke; (200, 60) lies on the new vertical one.
        QCOMPARE(qAlpha(image.pixel(2 * 100, 2 * 100)), 0);
        QCOMPARE(qAlpha(image.pixel(2 * 200, 2 * 60)), 255);
    }
};

PADSIGN_TEST_MAIN(tst_SignatureView)
#include "tst_SignatureView.moc"
