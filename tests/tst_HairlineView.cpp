/*
 * Checks that a hairline view snaps its line frame to the device pixels of the current screen
 * scale and sizes itself in whole points. The view is also drawn so that the grey pixels across
 * the line can be counted. Each data row sets the scale on a copy of the pad profile, and cleanup
 * puts the plain pad profile back afterwards.
 */
#include "platform/system/Device.h"
#include "platform/widgets/HairlineView.h"
#include "support/TestSupport.h"

#include <QTest>

using namespace TestSupport;

class tst_HairlineView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function, so a scale set by one data row never carries over into the
    // next row or test.
    void cleanup() { Device::setProfile(Device::pad()); }

    // The line's edges move to the nearest device pixel of the screen's scale, it keeps at least one
    // device pixel, and the view takes the whole points that hold it.
    void linesOnDevicePixels_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("line");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("one point at scale 1")
            << 1.0 << QRectF(0, 44.5, 280, 1) << QRectF(0, 45, 280, 1) << QRect(0, 45, 280, 1);
        // 44.75 at scale 2 is device pixel 89.5, which snaps to 90, so the top becomes 45 points
        // and the half-point line fits inside the whole point from 45 to 46.
        QTest::newRow("half a point at scale 2")
            << 2.0 << QRectF(0, 44.75, 280, 0.5) << QRectF(0, 45, 280, 0.5) << QRect(0, 45, 280, 1);
        QTest::newRow("a third at scale 3, on a pixel")
            << 3.0 << QRectF(0, 89 + 2.0 / 3, 375, 1.0 / 3) << QRectF(0, 89 + 2.0 / 3, 375, 1.0 / 3)
            << QRect(0, 89, 375, 1);
        // 45 - 1/6 is device pixel 134.5 at scale 3, which snaps to 135, so the top becomes 45.
        QTest::newRow("a third at scale 3, between pixels")
            << 3.0 << QRectF(0, 45 - 1.0 / 6, 330, 1.0 / 3) << QRectF(0, 45, 330, 1.0 / 3)
            << QRect(0, 45, 330, 1);
        // 0.1 point is 0.2 device pixels at scale 2, which grows to the one-pixel minimum of 0.5
        // point.
        QTest::newRow("thinner than a pixel")
            << 2.0 << QRectF(0, 10, 50, 0.1) << QRectF(0, 10, 50, 0.5) << QRect(0, 10, 50, 1);
        QTest::newRow("upright") << 2.0 << QRectF(149.75, 0, 0.5, 40) << QRectF(150, 0, 0.5, 40)
                                 << QRect(150, 0, 1, 40);
    }
    void linesOnDevicePixels()
    {
        QFETCH(qreal, scale);
        QFETCH(QRectF, frame);
        QFETCH(QRectF, line);
        QFETCH(QRect, geometry);
        Device::Profile profile = Device::pad();
        profile.scale = scale;
        Device::setProfile(profile);

        QWidget parent;
        parent.resize(400, 120);
        auto *view = new HairlineView(&parent);
        view->setBackgroundColor(QColor(234, 234, 234));
        view->setLineFrame(frame);
        const QRectF snapped = view->lineFrame();
        // Fractions such as 1/3 are not exact in floating point, so each edge is compared within a
        // tolerance rather than with QCOMPARE.
        const qreal epsilon = 1e-9;
        QVERIFY2(qAbs(snapped.left() - line.left()) < epsilon && qAbs(snapped.top() - line.top()) < epsilon &&
                     qAbs(snapped.width() - line.width()) < epsilon &&
                     qAbs(snapped.height() - line.height()) < epsilon,
                 qPrintable(frameMismatch(snapped, line)));
        QCOMPARE(view->geometry(), geometry);

        // Drawn at the scale: as many grey device pixels across the line as it is thick, no more.
        const QPointF middle = line.center();
        // Thickness in device pixels, for example 0.5 point at scale 2 gives 1.
        const int across = qRound(line.height() * scale);
        // Only horizontal lines are counted, so the upright row checks the frame and geometry
        // alone.
        if (line.width() > line.height())
            QCOMPARE(pixelsInColumn(&parent, scale, middle.x(), middle.y() - 3, middle.y() + 3,
                                    QColor(234, 234, 234)),
                     across);
    }
};

PADSIGN_TEST_MAIN(tst_HairlineView)

#include "tst_HairlineView.moc"
