/*
 * Exercises SignatureSmoother by feeding it whole strokes through runStroke, which calls begin
 * with the first point, add for each later one and end once, and collects every segment returned.
 * The table-driven test checks segment endpoints and widths against values worked from the speed
 * formula given above its data. The other tests check that a two-point stroke stays a straight
 * line, that consecutive curves meet with collinear control points, and that add and end without
 * begin yield nothing. Each test builds its own smoother, so no state carries from one test to the
 * next.
 */
#include "platform/input/SignatureSmoother.h"
#include "support/TestSupport.h"

#include <QLineF>

namespace {

constexpr qreal kTolerance = 1e-3;

// Expects points and times of equal, non-zero length, since constFirst is called on both without a
// check and times[i] is read for every point.
QList<SignatureSegment> runStroke(SignatureSmoother &smoother, const QList<QPointF> &points,
                                  const QList<qint64> &times)
{
    QList<SignatureSegment> segments;
    smoother.begin(points.constFirst(), times.constFirst());
    for (qsizetype i = 1; i < points.size(); ++i)
        segments += smoother.add(points[i], times[i]);
    segments += smoother.end();
    return segments;
}

// The 2D cross product is zero exactly when the two vectors are parallel, which the joint test
// uses to detect collinear handles.
qreal cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

} // namespace

class tst_SignatureSmoother : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Defaults: widths 1 to 3.5 points, newest speed weighted 0.7, points nearer than 5 dropped,
    // width = max(3.5 / (speed in points per ms + 1), 1), a stroke starting at the dot width 2.25.
    void widthsFollowSpeed_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<QPointF>>("path");
        QTest::addColumn<QList<qreal>>("widths");
        QTest::addColumn<bool>("moved");

        // A single point never moves the smoother, so there are no segments and hasMoved stays
        // false.
        QTest::newRow("tap") << QList<QPointF>{{0, 0}} << QList<qint64>{0} << QList<QPointF>{}
                             << QList<qreal>{} << false;
        // Every point stays within 5 of the start: (3,0) is 3 away and (3,3) about 4.24, so
        // nothing is drawn.
        QTest::newRow("tremble below the minimum distance")
            << QList<QPointF>{{0, 0}, {3, 0}, {3, 3}} << QList<qint64>{0, 10, 20} << QList<QPointF>{}
            << QList<qreal>{} << false;
        // 10 points in 10 ms is 1 point/ms; filtered from a speed of 0 that is 0.7, and 3.5 / 1.7
        // = 2.0588.
        QTest::newRow("two points") << QList<QPointF>{{0, 0}, {10, 0}} << QList<qint64>{0, 10}
                                    << QList<QPointF>{{0, 0}, {10, 0}} << QList<qreal>{2.25, 2.0588} << true;
        // 10 points per 100 ms is 0.1 point/ms, filtered to 0.07, so 3.5 / 1.07 = 3.2710; next 0.7
        // * 0.1 + 0.3 * 0.07 = 0.091 gives 3.5 / 1.091 = 3.2080.
        QTest::newRow("slow is wide")
            << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}} << QList<qint64>{0, 100, 200}
            << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}} << QList<qreal>{2.25, 3.2710, 3.2080} << true;
        // 40 points in 4 ms is 10 points/ms, filtered to 7; 3.5 / 8 = 0.4375 is then raised to the
        // 1 point minimum.
        QTest::newRow("fast is thin down to the minimum")
            << QList<QPointF>{{0, 0}, {40, 0}, {80, 0}} << QList<qint64>{0, 4, 8}
            << QList<QPointF>{{0, 0}, {40, 0}, {80, 0}} << QList<qreal>{2.25, 1.0, 1.0} << true;
        // A zero time step leaves the filtered speed at 0.7, so the third width repeats 2.0588
        // instead of dividing by zero.
        QTest::newRow("events with one time keep the speed")
            << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}} << QList<qint64>{0, 10, 10}
            << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}} << QList<qreal>{2.25, 2.0588, 2.0588} << true;
        // A steady 1 point/ms filters to 0.7, 0.91, 0.973, giving 3.5 / 1.7, 3.5 / 1.91 = 1.8325
        // and 3.5 / 1.973 = 1.7739.
        QTest::newRow("speed is filtered")
            << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}, {30, 0}} << QList<qint64>{0, 10, 20, 30}
            << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}, {30, 0}} << QList<qreal>{2.25, 2.0588, 1.8325, 1.7739}
            << true;
        // (2,0) and (12,0) lie within 5 of the last kept point and are dropped; each kept step
        // then spans 10 points over 100 ms, so the widths equal the slow row.
        QTest::newRow("near points between far ones are skipped")
            << QList<QPointF>{{0, 0}, {2, 0}, {10, 0}, {12, 0}, {20, 0}} << QList<qint64>{0, 5, 100, 150, 200}
            << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}} << QList<qreal>{2.25, 3.2710, 3.2080} << true;
    }
    void widthsFollowSpeed()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(QList<qint64>, times);
        QFETCH(QList<QPointF>, path);
        QFETCH(QList<qreal>, widths);
        QFETCH(bool, moved);

        SignatureSmoother smoother;
        const QList<SignatureSegment> segments = runStroke(smoother, points, times);
        QCOMPARE(smoother.hasMoved(), moved);
        QVERIFY(!smoother.isActive());
        // qMax keeps an empty path at zero expected segments instead of -1.
        QCOMPARE(segments.size(), qMax<qsizetype>(0, path.size() - 1));
        for (qsizetype i = 0; i < segments.size(); ++i) {
            QCOMPARE(segments[i].start, path[i]);
            QCOMPARE(segments[i].end, path[i + 1]);
            QVERIFY2(qAbs(segments[i].startWidth - widths[i]) < kTolerance, qPrintable(QString::number(i)));
            QVERIFY2(qAbs(segments[i].endWidth - widths[i + 1]) < kTolerance, qPrintable(QString::number(i)));
            // Consecutive curves share their widths, so the stroke has no steps.
            if (i > 0)
                QCOMPARE(segments[i].startWidth, segments[i - 1].endWidth);
        }
    }

    void straightStrokeStaysStraight()
    {
        SignatureSmoother smoother;
        const QList<SignatureSegment> segments = runStroke(smoother, {{0, 0}, {10, 0}}, {0, 10});
        QCOMPARE(segments.size(), 1);
        // With only two points both control points land on the chord's middle, (5,0), so the cubic
        // is the straight segment.
        QCOMPARE(segments[0].control1, QPointF(5, 0));
        QCOMPARE(segments[0].control2, QPointF(5, 0));
        // For this cubic the midpoint is 0.375 * 5 + 0.375 * 5 + 0.125 * 10 = 5, the chord's
        // middle.
        QCOMPARE(segments[0].pointAt(0.5), QPointF(5, 0));
    }

    // The curves meet without a corner: at every joint the incoming and the outgoing control points
    // lie on one line through the joint, on opposite sides.
    void curvesJoinSmoothly_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::newRow("zigzag") << QList<QPointF>{{0, 0}, {20, 30}, {40, 0}, {60, 30}, {80, 0}};
        QTest::newRow("loop") << QList<QPointF>{{0, 0}, {30, -10}, {50, 10}, {30, 40}, {0, 20}, {10, 0}};
        QTest::newRow("uneven spacing") << QList<QPointF>{{0, 0}, {6, 1}, {60, 20}, {66, 30}, {120, 0}};
    }
    void curvesJoinSmoothly()
    {
        QFETCH(QList<QPointF>, points);
        QList<qint64> times;
        // Times 16 ms apart keep the pace even, so only the geometry of the points varies between
        // rows.
        for (qsizetype i = 0; i < points.size(); ++i)
            times.append(16 * i);
        SignatureSmoother smoother;
        const QList<SignatureSegment> segments = runStroke(smoother, points, times);
        QCOMPARE(segments.size(), points.size() - 1);
        for (qsizetype i = 1; i < segments.size(); ++i) {
            const QPointF joint = segments[i].start;
            QCOMPARE(segments[i - 1].end, joint);
            const QPointF in = segments[i - 1].control2 - joint;
            const QPointF out = segments[i].control1 - joint;
            const qreal scale = QLineF({0, 0}, in).length() * QLineF({0, 0}, out).length();
            // A control point equal to the joint would have zero length and make the ratio below
            // meaningless.
            QVERIFY(scale > 0);
            // Cross product over the lengths is the sine of the angle between the handles; near
            // zero means they lie on one line.
            QVERIFY2(qAbs(cross(in, out)) / scale < 1e-9, qPrintable(QString::number(i)));
            // A negative dot product puts the handles on opposite sides of the joint, ruling out a
            // fold back into a cusp.
            QVERIFY(QPointF::dotProduct(in, out) < 0);
        }
    }

    void moveWithoutBeginIsIgnored()
    {
        SignatureSmoother smoother;
        // Without begin the smoother is not active, so even a move far past the minimum distance
        // returns nothing.
        QVERIFY(smoother.add({10, 10}, 0).isEmpty());
        QVERIFY(smoother.add({40, 10}, 10).isEmpty());
        QVERIFY(smoother.end().isEmpty());
        QVERIFY(!smoother.hasMoved());
    }
};

PADSIGN_TEST_MAIN(tst_SignatureSmoother)
#include "tst_SignatureSmoother.moc"
