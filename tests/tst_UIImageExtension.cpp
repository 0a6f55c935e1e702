/*
 * Tests UIImageExtension's image helpers: named assets, stretch caps, nine-patch drawing,
 * elliptical clipping, fill-and-crop, a ring around an asset, resizing, orientation fixing and
 * view snapshots. initTestCase selects the pad profile, so Screen::scale() is the scale that
 * generated images must carry; stretchToSize shows it to be 2, with 80 points becoming 160 pixels.
 * The helpers build striped bitmaps at one pixel a point and sample colours at points scaled into
 * pixels. Comparisons use a tolerance because smooth scaling blends neighbouring pixels. A result
 * tests false when no image is produced.
 */
#include "category/UIImageExtension.h"
#include "platform/system/Device.h"
#include "platform/widgets/StretchableImage.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QWidget>

#include <limits>

using namespace TestSupport;

namespace {

// Vertical stripes of the colours, each of the given width in pixels, one pixel a point.
OrientedImage stripes(const QList<QPair<int, QColor>> &columns, int height)
{
    // The bitmap width is the sum of the stripe widths.
    int width = 0;
    for (const auto &column : columns)
        width += column.first;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    int x = 0;
    for (const auto &column : columns) {
        painter.fillRect(QRect(x, 0, column.first, height), column.second);
        x += column.first;
    }
    painter.end();
    // Orientation Up at scale 1.0, so points and pixels coincide.
    return OrientedImage{image, OrientedImage::Up, 1.0};
}

// The colour at a point (in points) of an image drawn at its scale.
QColor at(const OrientedImage &image, QPointF point)
{
    // Points are scaled into pixels and truncated; at scale 2, point (0.5, 0.5) reads pixel (1,
    // 1).
    return image.bitmap.pixelColor(int(point.x() * image.scale), int(point.y() * image.scale));
}

bool sameColour(const QColor &a, const QColor &b, int tolerance = 8)
{
    // Every channel, alpha included, must lie within the tolerance, which defaults to 8.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

QString describe(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

class tst_UIImageExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Device::setProfile(Device::pad()); }

    void namedAssets()
    {
        const auto picture = UIImageExtension::imageWithName(QStringLiteral("data_error"));
        QVERIFY(picture);
        // The 120 x 100 point size is the basis for the cap rows below.
        QCOMPARE(picture->size(), QSizeF(120, 100));
        QVERIFY(!UIImageExtension::imageWithName(QStringLiteral("no_such_asset")));
        QVERIFY(!UIImageExtension::resizedImage(QStringLiteral("no_such_asset")));
        QVERIFY(!UIImageExtension::resizedImage(QStringLiteral("no_such_asset"), 0.2, 0.2));
        QVERIFY(!UIImageExtension::clipWithImageName(QStringLiteral("no_such_asset"), 2, Qt::red));
    }

    void stretchableCaps_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<QMarginsF>("caps"); // left, top, right, bottom
        // 20 x 20: caps of 10 from the middle, the one point after them stretches.
        QTest::newRow("badge from its middle") << "tabbar_badge" << 0.5 << 0.5 << QMarginsF(10, 10, 9, 9);
        // 120 x 100: 120 x 0.3 = 36, 100 x 0.25 = 25.
        QTest::newRow("picture, 0.3 and 0.25") << "data_error" << 0.3 << 0.25 << QMarginsF(36, 25, 83, 74);
        // 120 x 0.33 = 39.6 -> 39; 100 x 0.999 = 99.9 -> 99.
        QTest::newRow("whole parts only") << "data_error" << 0.33 << 0.999 << QMarginsF(39, 99, 80, 0);
        // A cap never reaches beyond the image, nor a conversion of a number too large for one.
        QTest::newRow("fraction 1e12: the whole width")
            << "data_error" << 1e12 << 0.25 << QMarginsF(120, 25, 0, 74);
        // A hugely negative fraction leaves no left cap, and the row expects no right cap either.
        QTest::newRow("fraction -1e12: no cap") << "data_error" << -1e12 << 0.25 << QMarginsF(0, 25, 0, 74);
        // A NaN fraction drops both vertical caps, while the horizontal pair is still computed
        // from 0.3.
        QTest::newRow("fraction NaN: no cap")
            << "data_error" << 0.3 << std::numeric_limits<double>::quiet_NaN() << QMarginsF(36, 0, 83, 0);
    }
    void stretchableCaps()
    {
        QFETCH(QString, name);
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(QMarginsF, caps);
        // The 0.5 and 0.5 row goes through the one-argument overload to check its default caps
        // from the middle.
        const auto image = left == 0.5 && top == 0.5 ? UIImageExtension::resizedImage(name)
                                                     : UIImageExtension::resizedImage(name, left, top);
        QVERIFY(image);
        // In ordinary rows the right and bottom caps leave one stretching point; for 0.3 and 0.25
        // that is 120 - 36 - 1 = 83 and 100 - 25 - 1 = 74.
        QCOMPARE(image->capInsets, caps);
    }

    // A 10 x 10 point image at two pixels a point: a red frame 2 points wide around blue; caps of 4.
    // Stretched over 100 x 60 the frame stays 2 points wide at the corners and along the edges.
    void ninePatchKeepsTheCorners()
    {
        QImage source(20, 20, QImage::Format_ARGB32_Premultiplied);
        source.fill(Qt::red);
        QPainter(&source).fillRect(QRect(4, 4, 12, 12), Qt::blue);
        source.setDevicePixelRatio(2.0);
        // The 20-pixel bitmap at ratio 2 is 10 x 10 points, and the caps of 4 are in points.
        const StretchableImage image = StretchableImage::withCaps(source, 4, 4);
        QCOMPARE(image.size(), QSizeF(10, 10));
        // The far caps are 10 - 4 - 1 = 5, leaving one point to stretch.
        QCOMPARE(image.capInsets, QMarginsF(4, 4, 5, 5));

        QImage target(100, 60, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        image.draw(painter, QRectF(0, 0, 100, 60));
        painter.end();
        // Each probe sits 1 point in from an edge, inside the 2-point red frame, or 3 points in,
        // in the blue just past it; the last probe is the stretched middle.
        const QList<QPair<QPoint, QColor>> probes{
            {{1, 1}, Qt::red},   {{3, 3}, Qt::blue},  {{98, 1}, Qt::red},  {{96, 3}, Qt::blue},
            {{1, 58}, Qt::red},  {{3, 56}, Qt::blue}, {{98, 58}, Qt::red}, {{96, 56}, Qt::blue},
            {{50, 1}, Qt::red},  {{50, 3}, Qt::blue}, {{1, 30}, Qt::red},  {{3, 30}, Qt::blue},
            {{50, 30}, Qt::blue}};
        for (const auto &probe : probes) {
            const QColor c = target.pixelColor(probe.first);
            QVERIFY2(
                sameColour(c, probe.second),
                qPrintable(
                    QStringLiteral("(%1,%2) %3").arg(probe.first.x()).arg(probe.first.y()).arg(describe(c))));
        }
    }

    void ellipseLeavesTheCornersClear()
    {
        // A 40 x 20 solid red source.
        const auto clipped = UIImageExtension::clipImage(stripes({{40, Qt::red}}, 20));
        QVERIFY(clipped);
        QCOMPARE(clipped->size(), QSizeF(40, 20));
        // The clipped image carries the screen scale, not the source's 1.0.
        QCOMPARE(clipped->scale, Screen::scale());
        // (4, 2) is outside the ellipse: 16^2/20^2 + 8^2/10^2 = 0.64 + 0.64 = 1.28, more than 1.
        for (const QPointF corner :
             {QPointF(0.5, 0.5), QPointF(39.5, 0.5), QPointF(0.5, 19.5), QPointF(39.5, 19.5), QPointF(4, 2)})
            QCOMPARE(at(*clipped, corner).alpha(), 0);
        // Inside the ellipse x^2/20^2 + y^2/10^2 <= 1 around (20, 10).
        for (const QPointF inside : {QPointF(20, 10), QPointF(20, 1), QPointF(1, 10), QPointF(34, 15)})
            QVERIFY2(sameColour(at(*clipped, inside), Qt::red), qPrintable(describe(at(*clipped, inside))));
    }

    void fillAndCut_data()
    {
        QTest::addColumn<OrientedImage>("image");
        QTest::addColumn<QSizeF>("target");
        QTest::addColumn<QList<QPointF>>("redPoints");
        // redPoints must match red; otherPoints must be clearly unlike it.
        QTest::addColumn<QList<QPointF>>("otherPoints");
        // 100 x 50 into 50 x 50: th / height = 1 is larger; moved right by (50 - 100) / 2 = -25, so the
        // source's columns 25 to 75 show.
        QTest::newRow("wide image, moved left by 25")
            << stripes({{25, Qt::green}, {50, Qt::red}, {25, Qt::blue}}, 50) << QSizeF(50, 50)
            << QList<QPointF>{{0.5, 25}, {49.5, 25}, {25, 0.5}} << QList<QPointF>{};
        // 20 x 10 into 60 x 60: f = 6, drawn 120 x 60, moved right by (60 - 120) / 2 = -30: the source's
        // columns 5 to 15 (probed away from the edges, where smooth scaling blends in the neighbours).
        QTest::newRow("small wide image, scaled by 6")
            << stripes({{5, Qt::green}, {10, Qt::red}, {5, Qt::blue}}, 10) << QSizeF(60, 60)
            << QList<QPointF>{{4, 30}, {56, 30}} << QList<QPointF>{};
        // 40 x 20 into 40 x 40: f = 2, drawn 80 x 40, moved right by -20: the middle 20 source columns.
        QTest::newRow("half red, half blue, cut in the middle")
            << stripes({{20, Qt::red}, {20, Qt::blue}}, 20) << QSizeF(40, 40) << QList<QPointF>{{17, 20}}
            << QList<QPointF>{{23, 20}};
        // Same size: drawn as it is.
        QTest::newRow("same size") << stripes({{10, Qt::red}, {10, Qt::blue}}, 10) << QSizeF(20, 10)
                                   << QList<QPointF>{{9.5, 5}} << QList<QPointF>{{10.5, 5}};
    }
    void fillAndCut()
    {
        QFETCH(OrientedImage, image);
        QFETCH(QSizeF, target);
        QFETCH(QList<QPointF>, redPoints);
        QFETCH(QList<QPointF>, otherPoints);
        const auto cut = UIImageExtension::imageByScalingAndCroppingForSize(image, target);
        QVERIFY(cut);
        QCOMPARE(cut->size(), target);
        // The cropped result is at scale 1.0, unlike the clip and the ring, which carry the screen
        // scale.
        QCOMPARE(cut->scale, 1.0);
        for (const QPointF p : redPoints)
            QVERIFY2(sameColour(at(*cut, p), Qt::red), qPrintable(describe(at(*cut, p))));
        for (const QPointF p : otherPoints)
            QVERIFY2(!sameColour(at(*cut, p), Qt::red, 40), qPrintable(describe(at(*cut, p))));
    }

    void fillAndCutTallImage()
    {
        // 50 x 100 into 50 x 50: tw / width = 1 is larger; moved down by (50 - 100) / 2 = -25: rows 25 to 75.
        QImage tall(50, 100, QImage::Format_ARGB32_Premultiplied);
        tall.fill(Qt::green);
        // Red covers rows 25 to 75, exactly the part the crop keeps.
        QPainter(&tall).fillRect(QRect(0, 25, 50, 50), Qt::red);
        const auto cut = UIImageExtension::imageByScalingAndCroppingForSize(
            OrientedImage{tall, OrientedImage::Up, 1.0}, {50, 50});
        QVERIFY(cut);
        // Both the first and the last rows of the result are red, so only the middle half shows.
        for (const QPointF p : {QPointF(25, 0.5), QPointF(25, 49.5)})
            QVERIFY2(sameColour(at(*cut, p), Qt::red), qPrintable(describe(at(*cut, p))));
    }

    void ringAroundTheAsset()
    {
        // tabbar_badge is 20 x 20 with a red disc of radius 9.5; a ring of 3: 26 x 26.
        const auto ring = UIImageExtension::clipWithImageName(QStringLiteral("tabbar_badge"), 3, Qt::green);
        QVERIFY(ring);
        QCOMPARE(ring->size(), QSizeF(26, 26));
        QCOMPARE(ring->scale, Screen::scale());
        // Within 13 of the centre but more than 10 from it: the ring.
        for (const QPointF p : {QPointF(1.5, 13), QPointF(24.5, 13), QPointF(13, 1.5), QPointF(13, 24.5)})
            QVERIFY2(sameColour(at(*ring, p), Qt::green, 30), qPrintable(describe(at(*ring, p))));
        // The centre keeps the asset's own colour.
        QVERIFY2(sameColour(at(*ring, {13, 13}), QColor(0xf5, 0x48, 0x3b)),
                 qPrintable(describe(at(*ring, {13, 13}))));
        // The corner, outside both the ring and the disc, stays transparent.
        QCOMPARE(at(*ring, {0.5, 0.5}).alpha(), 0);
    }

    void sizesBeyondABitmapGiveNoImage_data()
    {
        // 0 stretches with imagetosize, 1 fills and crops, and 2 draws a ring.
        QTest::addColumn<int>("operation");
        QTest::addColumn<double>("value");
        QTest::newRow("stretch to 1e5 x 1e5") << 0 << 1e5;
        QTest::newRow("stretch to 1e12") << 0 << 1e12;
        QTest::newRow("fill and cut to 1e5 x 1e5") << 1 << 1e5;
        QTest::newRow("fill and cut to NaN") << 1 << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("ring of 1e12") << 2 << 1e12;
        QTest::newRow("infinite ring") << 2 << std::numeric_limits<double>::infinity();
        QTest::newRow("ring of NaN") << 2 << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("ring of -1e12") << 2 << -1e12;
    }
    void sizesBeyondABitmapGiveNoImage()
    {
        QFETCH(int, operation);
        QFETCH(double, value);
        const auto picture = UIImageExtension::imageWithName(QStringLiteral("data_error"));
        QVERIFY(picture);
        UIImageExtension::Result result;
        if (operation == 0)
            result = UIImageExtension::imagetosize(*picture, QSizeF(value, value));
        else if (operation == 1)
            result = UIImageExtension::imageByScalingAndCroppingForSize(*picture, QSizeF(value, value));
        else
            result = UIImageExtension::clipWithImageName(QStringLiteral("data_error"), value, Qt::green);
        // Each row's size cannot be held by any bitmap, so no image must result.
        QVERIFY(!result);
    }

    void stretchToSize()
    {
        const auto picture = UIImageExtension::imageWithName(QStringLiteral("data_error"));
        QVERIFY(picture);
        const auto sized = UIImageExtension::imagetosize(*picture, QSizeF(80, 80));
        QVERIFY(sized);
        QCOMPARE(sized->size(), QSizeF(80, 80));
        QCOMPARE(sized->scale, Screen::scale());
        // 80 points at scale 2 make 160 pixels.
        QCOMPARE(sized->bitmap.size(), QSize(160, 160));
        // toImage passes the scale on as the device pixel ratio.
        QCOMPARE(sized->toImage().devicePixelRatio(), Screen::scale());
        QCOMPARE(sized->bitmap.pixelColor(0, 0).alpha(), 0); // the picture's clear corner stays clear
    }

    // A 4 x 2 bitmap, red at its top-left pixel, blue elsewhere, shown in each orientation: where the red
    // pixel lands when the bitmap is turned as the orientation says.
    void fixOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("red");
        QTest::newRow("up") << int(OrientedImage::Up) << QSize(4, 2) << QPoint(0, 0);
        QTest::newRow("down") << int(OrientedImage::Down) << QSize(4, 2) << QPoint(3, 1);
        // Turning by a quarter changes 4 x 2 into 2 x 4; for left, the top-left pixel ends at the
        // bottom-left, (0, 3).
        QTest::newRow("left") << int(OrientedImage::Left) << QSize(2, 4) << QPoint(0, 3);
        QTest::newRow("right") << int(OrientedImage::Right) << QSize(2, 4) << QPoint(1, 0);
        QTest::newRow("up mirrored") << int(OrientedImage::UpMirrored) << QSize(4, 2) << QPoint(3, 0);
        QTest::newRow("down mirrored") << int(OrientedImage::DownMirrored) << QSize(4, 2) << QPoint(0, 1);
        QTest::newRow("left mirrored") << int(OrientedImage::LeftMirrored) << QSize(2, 4) << QPoint(0, 0);
        QTest::newRow("right mirrored") << int(OrientedImage::RightMirrored) << QSize(2, 4) << QPoint(1, 3);
    }
    void fixOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QPoint, red);
        QImage bitmap(4, 2, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::blue);
        bitmap.setPixelColor(0, 0, Qt::red);
        const OrientedImage image{bitmap, orientation, 1.0};
        const auto upright = UIImageExtension::fixOrientation(image);
        QVERIFY(upright);
        // Whatever the input orientation, the result is marked Up.
        QCOMPARE(upright->orientation, int(OrientedImage::Up));
        QCOMPARE(upright->bitmap.size(), size);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QColor expected = QPoint(x, y) == red ? QColor(Qt::red) : QColor(Qt::blue);
                QVERIFY2(sameColour(upright->bitmap.pixelColor(x, y), expected),
                         qPrintable(QStringLiteral("(%1,%2) %3")
                                        .arg(x)
                                        .arg(y)
                                        .arg(describe(upright->bitmap.pixelColor(x, y)))));
            }
        }
        if (orientation == OrientedImage::Up)
            QCOMPARE(upright->bitmap.cacheKey(), bitmap.cacheKey()); // unchanged
    }

    void snapshotOfAView()
    {
        QWidget view;
        view.resize(30, 20);
        auto *child = new QWidget(&view);
        // The child covers (10, 5) to (20, 15), so (15, 10) falls inside it and (2, 2) outside.
        child->setGeometry(10, 5, 10, 10);
        // Without autoFillBackground the child would not paint its palette's window colour.
        child->setAutoFillBackground(true);
        QPalette palette = child->palette();
        palette.setColor(QPalette::Window, Qt::magenta);
        child->setPalette(palette);
        const auto snapshot = UIImageExtension::renderView(&view);
        QVERIFY(snapshot);
        QCOMPARE(snapshot->size(), QSizeF(30, 20));
        QCOMPARE(snapshot->scale, Screen::scale());
        QVERIFY(sameColour(at(*snapshot, {15, 10}), Qt::magenta));
        QCOMPARE(at(*snapshot, {2, 2}).alpha(), 0); // not opaque where the view draws nothing
        // A null view gives no image.
        QVERIFY(!UIImageExtension::renderView(nullptr));
    }
};

PADSIGN_TEST_MAIN(tst_UIImageExtension)
#include "tst_UIImageExtension.moc"
