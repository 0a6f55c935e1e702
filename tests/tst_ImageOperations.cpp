/*
 * Checks the image helpers of SvUDIDTools and ImageOperations against small built images whose
 * results can be read pixel by pixel. The helpers cover orientation fixing and turning, JPEG
 * compression towards a byte limit, thumbnails, proportional and plain scaling, cropping, alpha
 * and colour fills, and near-black transparency. Each helper returns an ImageResult that the tests
 * treat as optional: empty when no image could be made, otherwise holding a bitmap, an orientation
 * and a scale in pixels per point. The pad profile is set once before all tests, and the cases
 * that expect a scale of 2 depend on it. Each data function builds inputs and expected values, and
 * the matching test fetches them by column name.
 */
#include "common/SvUDIDTools.h"
#include "platform/system/Device.h"
#include "platform/system/ImageOperations.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <limits>

using namespace TestSupport;

// Registers OrientedImage with Qt's meta-type system, which QTest needs before it can hold the
// type in a data column and hand it back through QFETCH.
Q_DECLARE_METATYPE(OrientedImage)

namespace {

// Pure primary colours, so each corner of a turned or mirrored image can be told apart by exact
// comparison.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

// 3 x 2 pixels: red top left, green top right, blue bottom left, yellow bottom right, grey between.
QImage corners()
{
    // Three by two rather than square, so a quarter turn shows in the size (2 x 3) as well as in
    // the moved corners.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    image.setPixelColor(0, 0, kRed);
    image.setPixelColor(2, 0, kGreen);
    image.setPixelColor(0, 1, kBlue);
    image.setPixelColor(2, 1, kYellow);
    return image;
}

// Pixels that do not compress: every encoding quality gives another size.
QImage noise(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    // A fixed seed gives the same pixels on every call, which the JPEG tests rely on: the data
    // function and the test each build their own noise(160) and compare encoded bytes.
    QRandomGenerator random(7);
    // Or-ing in 0xff000000 sets the alpha byte of each QRgb, so every pixel is opaque and only the
    // colour bits are random.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    }
    return image;
}

// Encodes at the given JPEG quality (0 to 100) into memory; the result is the reference that
// compressOriginalImage's output is compared with byte for byte.
QByteArray encoded(const QImage &image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return data;
}

// Returns colours in the order top left, top right, bottom left, bottom right, matching the
// "shown" columns; r and b are the last column and row, so a 2 x 3 image reads pixels (0,0),
// (1,0), (0,2), (1,2).
QList<QColor> cornerColours(const QImage &image)
{
    const int r = image.width() - 1;
    const int b = image.height() - 1;
    return {image.pixelColor(0, 0), image.pixelColor(r, 0), image.pixelColor(0, b), image.pixelColor(r, b)};
}

// An upright image of one colour; scale is pixels per point, so 6 x 4 pixels at 2.0 stand for 3 x
// 2 points.
OrientedImage filled(QSize pixels, const QColor &colour, qreal scale = 1.0)
{
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(colour);
    return OrientedImage{image, OrientedImage::Up, scale};
}

} // namespace

// PADSIGN_TEST_MAIN runs this object; each private slot is a test, and a slot ending in _data
// supplies rows to the slot of the same name.
class tst_ImageOperations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests: the pad profile supplies the device scale of 2 expected by
    // thumbnail and alphaAndColour, and the screen that crop measures against.
    void initTestCase() { Device::setProfile(Device::pad()); }

    // Each row pairs an OrientedImage orientation value with its EXIF tag, the size once upright,
    // and where the four corners of corners() end up. For "left" (2, EXIF 8) the 3 x 2 image
    // becomes 2 x 3 with green top left and blue bottom right, so the top right corner moves to
    // the top left.
    void orientations_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("exif");
        QTest::addColumn<QSize>("upright");
        QTest::addColumn<QList<QColor>>("shown"); // top left, top right, bottom left, bottom right
        QTest::newRow("up") << 0 << 1 << QSize(3, 2) << QList<QColor>{kRed, kGreen, kBlue, kYellow};
        QTest::newRow("down") << 1 << 3 << QSize(3, 2) << QList<QColor>{kYellow, kBlue, kGreen, kRed};
        QTest::newRow("left") << 2 << 8 << QSize(2, 3) << QList<QColor>{kGreen, kYellow, kRed, kBlue};
        QTest::newRow("right") << 3 << 6 << QSize(2, 3) << QList<QColor>{kBlue, kRed, kYellow, kGreen};
        QTest::newRow("up mirrored") << 4 << 2 << QSize(3, 2) << QList<QColor>{kGreen, kRed, kYellow, kBlue};
        QTest::newRow("down mirrored")
            << 5 << 4 << QSize(3, 2) << QList<QColor>{kBlue, kYellow, kRed, kGreen};
        QTest::newRow("left mirrored")
            << 6 << 5 << QSize(2, 3) << QList<QColor>{kRed, kBlue, kGreen, kYellow};
        QTest::newRow("right mirrored")
            << 7 << 7 << QSize(2, 3) << QList<QColor>{kYellow, kGreen, kBlue, kRed};
    }
    void orientations()
    {
        QFETCH(int, orientation);
        QFETCH(int, exif);
        QFETCH(QSize, upright);
        QFETCH(QList<QColor>, shown);
        const OrientedImage image{corners(), orientation, 1.0};
        // Both conversions are checked, so a row that matches in one direction only still fails.
        QCOMPARE(OrientedImage::exifOrientation(orientation), exif);
        QCOMPARE(OrientedImage::fromExif(exif), orientation);
        // size() is expected already turned upright, so a Left or Right image of 3 x 2 pixels
        // reports 2 x 3.
        QCOMPARE(image.size(), QSizeF(upright));

        // fixOrientation must yield an Up image at the same scale, with its pixels laid out as the
        // orientation showed them.
        const SvUDIDTools::ImageResult fixed = SvUDIDTools::fixOrientation(image);
        QVERIFY(fixed);
        QCOMPARE(fixed->orientation, int(OrientedImage::Up));
        QCOMPARE(fixed->scale, 1.0);
        QCOMPARE(fixed->bitmap.size(), upright);
        QCOMPARE(cornerColours(fixed->bitmap), shown);
        // Upright already: the very same image.
        if (orientation == OrientedImage::Up)
            QCOMPARE(fixed->bitmap.cacheKey(), image.bitmap.cacheKey());
    }

    // Turns an upright corners() image by an orientation value. Rows 0, 4 and 7 expect the pixels
    // unchanged, so only values 1 to 3 move them, and each quarter turn swaps 3 x 2 to 2 x 3.
    void rotation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QColor>>("shown");
        const QList<QColor> unturned{kRed, kGreen, kBlue, kYellow};
        QTest::newRow("0: a copy") << 0 << QSize(3, 2) << unturned;
        QTest::newRow("1: half turn") << 1 << QSize(3, 2) << QList<QColor>{kYellow, kBlue, kGreen, kRed};
        QTest::newRow("2: quarter to the left")
            << 2 << QSize(2, 3) << QList<QColor>{kGreen, kYellow, kRed, kBlue};
        QTest::newRow("3: quarter to the right")
            << 3 << QSize(2, 3) << QList<QColor>{kBlue, kRed, kYellow, kGreen};
        QTest::newRow("4: a copy") << 4 << QSize(3, 2) << unturned;
        QTest::newRow("7: a copy") << 7 << QSize(3, 2) << unturned;
    }
    void rotation()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QList<QColor>, shown);
        const OrientedImage image{corners(), OrientedImage::Up, 1.0};
        // Calls the overload of SvUDIDTools::image that takes an orientation.
        const SvUDIDTools::ImageResult turned = SvUDIDTools::image(image, orientation);
        QVERIFY(turned);
        QCOMPARE(turned->scale, 1.0);
        QCOMPARE(turned->bitmap.size(), size);
        QCOMPARE(cornerColours(turned->bitmap), shown);
        // Even the unturned rows must not share the input's cacheKey: a new bitmap is expected
        // every time.
        QVERIFY(turned->bitmap.cacheKey() != image.bitmap.cacheKey());
    }

    void rotationOfAScaledImage()
    {
        // 6 x 4 pixels at scale 2 are 3 x 2 points: the result has one pixel a point.
        const SvUDIDTools::ImageResult turned = SvUDIDTools::image(filled(QSize(6, 4), kRed, 2.0), 3);
        QVERIFY(turned);
        // A quarter turn of 3 x 2 points gives 2 x 3 pixels, one pixel a point, not 4 x 6.
        QCOMPARE(turned->bitmap.size(), QSize(2, 3));
    }

    // The limit is in kilobytes of 1000 bytes. Each expected value is the reference encoding at
    // the quality the row names, so a byte match shows which quality the search settled on. The
    // noise image gives each quality its own size, so a limit halfway between the 60 and 50 sizes
    // expects the quality 50 encoding. With a limit of 0, the expected result is the quality 10
    // encoding.
    void jpegTowardsASize_data()
    {
        const QImage image = noise(160);
        const qsizetype best = encoded(image, 100).size();
        QTest::addColumn<double>("maxKBytes");
        QTest::addColumn<QByteArray>("expected");
        // One kilobyte above the quality 100 size, so the best encoding fits.
        QTest::newRow("above the best quality: that encoding") << best / 1000.0 + 1 << encoded(image, 100);
        // A limit equal to the quality 80 size, to the byte, must still accept that encoding.
        QTest::newRow("exactly the 0.8 size: the first step, rounded not cut")
            << encoded(image, 80).size() / 1000.0 << encoded(image, 80);
        QTest::newRow("between the 0.6 and the 0.5 sizes")
            << (encoded(image, 60).size() + encoded(image, 50).size()) / 2000.0 << encoded(image, 50);
        QTest::newRow("0: stops just under 0.1") << 0.0 << encoded(image, 10);
    }
    void jpegTowardsASize()
    {
        QFETCH(double, maxKBytes);
        QFETCH(QByteArray, expected);
        const QByteArray data =
            SvUDIDTools::compressOriginalImage({noise(160), OrientedImage::Up, 1.0}, maxKBytes);
        // Sizes are compared first so a mismatch reports both lengths; the byte comparison then
        // catches encodings of equal length.
        QCOMPARE(data.size(), expected.size());
        QVERIFY(data == expected);
    }

    // The source is 100 x 50 points at scale 1. A zero target, or one the image fits in both ways,
    // returns the input bitmap itself. Otherwise the result fills the target and is cut, at the
    // device's scale of 2: 150 x 20 points give 300 x 40 pixels, and 50 x 50 give 100 x 100.
    void thumbnail_data()
    {
        QTest::addColumn<QSizeF>("target");
        QTest::addColumn<bool>("same");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("zero target: the image itself") << QSizeF(0, 0) << true << QSize(100, 50);
        QTest::newRow("larger both ways: the image itself") << QSizeF(200, 100) << true << QSize(100, 50);
        QTest::newRow("larger one way: enlarged and cut") << QSizeF(150, 20) << false << QSize(300, 40);
        QTest::newRow("smaller: filled and cut") << QSizeF(50, 50) << false << QSize(100, 100);
    }
    void thumbnail()
    {
        QFETCH(QSizeF, target);
        QFETCH(bool, same);
        QFETCH(QSize, pixels);
        const OrientedImage image = filled(QSize(100, 50), kBlue);
        const SvUDIDTools::ImageResult thumb = SvUDIDTools::getThumbnailWithTargetSize(image, target);
        QVERIFY(thumb);
        // Comparing cacheKeys tells a returned input apart from a new bitmap of the same content.
        QCOMPARE(thumb->bitmap.cacheKey() == image.bitmap.cacheKey(), same);
        QCOMPARE(thumb->bitmap.size(), pixels);
        if (!same) {
            // At the device's scale, filled to the edges.
            QCOMPARE(thumb->scale, 2.0);
            QCOMPARE(thumb->bitmap.pixelColor(0, 0), kBlue);
            QCOMPARE(thumb->bitmap.pixelColor(pixels.width() - 1, pixels.height() - 1), kBlue);
        }
    }

    // Scaling a 200 x 100 image keeps its 2:1 ratio: width 100 gives height 50, height 25 gives
    // width 50, and width 300 enlarges it to 300 x 150. The result stays at scale 1, unlike the
    // thumbnail.
    void proportionalScaling_data()
    {
        QTest::addColumn<bool>("byWidth");
        QTest::addColumn<double>("target");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("200 x 100 to width 100") << true << 100.0 << QSize(100, 50);
        QTest::newRow("200 x 100 to height 25") << false << 25.0 << QSize(50, 25);
        QTest::newRow("200 x 100 to width 300") << true << 300.0 << QSize(300, 150);
    }
    void proportionalScaling()
    {
        QFETCH(bool, byWidth);
        QFETCH(double, target);
        QFETCH(QSize, pixels);
        const OrientedImage image = filled(QSize(200, 100), kGreen);
        const SvUDIDTools::ImageResult scaled = byWidth ? SvUDIDTools::imageCompressForWidth(image, target)
                                                        : SvUDIDTools::imageCompressForHeight(image, target);
        QVERIFY(scaled);
        QCOMPARE(scaled->scale, 1.0);
        QCOMPARE(scaled->bitmap.size(), pixels);
    }

    // Each operation code picks a call in noSizeGivesNoImage's switch, and code 6 falls to the
    // default branch, imageToTransparent. Rows give either a zero extent or a null QImage, and
    // every call must return an empty ImageResult rather than a bitmap.
    void noSizeGivesNoImage_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<OrientedImage>("image");
        const OrientedImage empty{QImage(), OrientedImage::Up, 1.0};
        const OrientedImage image = filled(QSize(20, 10), kRed);
        QTest::newRow("stretch to no size") << 0 << image;
        QTest::newRow("width 0") << 1 << image;
        QTest::newRow("height 0") << 2 << image;
        QTest::newRow("thumbnail of no size one way") << 3 << image;
        QTest::newRow("width of an empty image") << 1 << empty;
        QTest::newRow("thumbnail of an empty image") << 4 << empty;
        QTest::newRow("upright of an empty turned image")
            << 5 << OrientedImage{QImage(), OrientedImage::Left, 1.0};
        QTest::newRow("transparent of an empty image") << 6 << empty;
    }
    void noSizeGivesNoImage()
    {
        QFETCH(int, operation);
        QFETCH(OrientedImage, image);
        // Default-constructed, the result is empty until a branch replaces it.
        SvUDIDTools::ImageResult result;
        switch (operation) {
        case 0:
            result = SvUDIDTools::imageCompressWithSimple(image, QSizeF(0, 10));
            break;
        case 1:
            result = SvUDIDTools::imageCompressForWidth(image, 0);
            break;
        case 2:
            result = SvUDIDTools::imageCompressForHeight(image, 0);
            break;
        case 3:
            result = SvUDIDTools::getThumbnailWithTargetSize(image, QSizeF(0, 5));
            break;
        case 4:
            result = SvUDIDTools::getThumbnailWithTargetSize(image, QSizeF(5, 5));
            break;
        case 5:
            result = SvUDIDTools::fixOrientation(image);
            break;
        default:
            result = SvUDIDTools::imageToTransparent(image);
            break;
        }
        QVERIFY(!result);
    }

    // A bitmap that cannot be made gives no image, never an empty one as if it had worked, and a size
    // that is not a number never reaches a conversion to whole pixels.
    void sizesBeyondABitmapGiveNoImage_data()
    {
        // Codes 0 to 4 use the size column; codes 5 to 8 ignore it and take the vast image, with 8
        // reaching the default branch, fixOrientation. The sizes cover extents too large for a
        // bitmap, infinite, NaN and negative ones.
        QTest::addColumn<int>("operation");
        QTest::addColumn<OrientedImage>("image");
        QTest::addColumn<QSizeF>("size");
        const OrientedImage image = filled(QSize(20, 10), kRed);
        // 20 x 10 pixels read as 2e7 x 1e7 points.
        const OrientedImage vast = filled(QSize(20, 10), kRed, 1e-6);
        const qreal inf = std::numeric_limits<qreal>::infinity();
        const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
        // 1e5 x 1e5 is 1e10 pixels, more than a 32-bit int can count.
        QTest::newRow("stretch to 1e5 x 1e5") << 0 << image << QSizeF(1e5, 1e5);
        QTest::newRow("stretch 1e12 wide") << 0 << image << QSizeF(1e12, 10);
        QTest::newRow("stretch to infinity") << 0 << image << QSizeF(inf, 10);
        QTest::newRow("stretch to NaN") << 0 << image << QSizeF(nan, 10);
        QTest::newRow("stretch to a negative size") << 0 << image << QSizeF(-5, -5);
        QTest::newRow("width 1e12") << 1 << image << QSizeF(1e12, 0);
        QTest::newRow("width infinite") << 1 << image << QSizeF(inf, 0);
        QTest::newRow("width NaN") << 1 << image << QSizeF(nan, 0);
        QTest::newRow("width negative") << 1 << image << QSizeF(-100, 0);
        QTest::newRow("height 1e12") << 2 << image << QSizeF(0, 1e12);
        QTest::newRow("height infinite") << 2 << image << QSizeF(0, inf);
        QTest::newRow("thumbnail 1e12 wide") << 3 << image << QSizeF(1e12, 1);
        QTest::newRow("thumbnail NaN") << 3 << image << QSizeF(nan, nan);
        QTest::newRow("fill 1e5 x 1e5") << 4 << image << QSizeF(1e5, 1e5);
        QTest::newRow("fill 1e12 wide") << 4 << image << QSizeF(1e12, 1);
        QTest::newRow("turn a vast image") << 5 << vast << QSizeF();
        QTest::newRow("translucent vast image") << 6 << vast << QSizeF();
        QTest::newRow("transparent of a vast image") << 7 << vast << QSizeF();
        // The vast bitmap marked Left, so fixOrientation has to turn 2e7 x 1e7 points.
        QTest::newRow("upright of a vast image")
            << 8 << OrientedImage{vast.bitmap, OrientedImage::Left, vast.scale} << QSizeF();
    }
    void sizesBeyondABitmapGiveNoImage()
    {
        QFETCH(int, operation);
        QFETCH(OrientedImage, image);
        QFETCH(QSizeF, size);
        SvUDIDTools::ImageResult result;
        switch (operation) {
        case 0:
            result = SvUDIDTools::imageCompressWithSimple(image, size);
            break;
        case 1:
            result = SvUDIDTools::imageCompressForWidth(image, size.width());
            break;
        case 2:
            result = SvUDIDTools::imageCompressForHeight(image, size.height());
            break;
        case 3:
            result = SvUDIDTools::getThumbnailWithTargetSize(image, size);
            break;
        case 4:
            result = ImageOperations::aspectFilled(image, size);
            break;
        case 5:
            result = SvUDIDTools::image(image, OrientedImage::Left);
            break;
        case 6:
            result = SvUDIDTools::imageByApplyingAlpha(0.5, image);
            break;
        case 7:
            result = SvUDIDTools::imageToTransparent(image);
            break;
        default:
            result = SvUDIDTools::fixOrientation(image);
            break;
        }
        // On failure the message gives the size of the image that was made, which shows whether it
        // was oversized or cut down.
        QVERIFY2(!result, result ? qPrintable(QStringLiteral("an image of %1 x %2 pixels")
                                                  .arg(result->bitmap.width())
                                                  .arg(result->bitmap.height()))
                                 : "");
    }

    // 20 x 10 pixels at scale 2 are 10 x 5 points, yet stretching to 30 x 40 gives exactly 30 x 40
    // pixels at scale 1. The target is taken at one pixel a unit, and the ratio is not kept.
    void stretch()
    {
        const SvUDIDTools::ImageResult out =
            SvUDIDTools::imageCompressWithSimple(filled(QSize(20, 10), kRed, 2.0), QSizeF(30, 40));
        QVERIFY(out);
        QCOMPARE(out->bitmap.size(), QSize(30, 40));
        QCOMPARE(out->scale, 1.0);
    }

    void crop_data()
    {
        // Over the pad's 768 x 1024 screen at two pixels a point.
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QSize>("pixels");
        // 10 x 15 points at two pixels a point give 20 x 30 pixels.
        QTest::newRow("inside") << QRectF(0, 0, 10, 15) << QSize(20, 30);
        // Only 8 of the 20 points lie left of the screen's 768-point edge, giving 16 x 20 pixels.
        QTest::newRow("across the right edge") << QRectF(760, 0, 20, 10) << QSize(16, 20);
        QTest::newRow("outside") << QRectF(800, 0, 10, 10) << QSize();
        QTest::newRow("no size") << QRectF(10, 10, 0, 0) << QSize();
        // The screen's 1536 x 2048 pixels, whatever the rectangle's own extent.
        QTest::newRow("1e12 wide: the part on the screen") << QRectF(0, 0, 1e12, 10) << QSize(1536, 20);
        // Cut on both sides to the screen's width.
        QTest::newRow("from far left to far right") << QRectF(-1e12, 0, 2e12, 10) << QSize(1536, 20);
        QTest::newRow("at 1e12") << QRectF(1e12, 0, 10, 10) << QSize();
        // NaN and infinite coordinates expect no image rather than a cut one.
        QTest::newRow("not a number")
            << QRectF(std::numeric_limits<qreal>::quiet_NaN(), 0, 10, 10) << QSize();
        QTest::newRow("infinite") << QRectF(0, 0, std::numeric_limits<qreal>::infinity(), 10) << QSize();
    }
    void crop()
    {
        QFETCH(QRectF, rect);
        QFETCH(QSize, pixels);
        // The source is 30 x 40 pixels at scale 1, yet the expected sizes follow only the
        // rectangle and the screen; every result must still start with a yellow pixel.
        const SvUDIDTools::ImageResult cut = SvUDIDTools::cropImage(filled(QSize(30, 40), kYellow), rect);
        // An invalid QSize in the row means no image is expected.
        QCOMPARE(cut.has_value(), pixels.isValid());
        if (cut) {
            QCOMPARE(cut->bitmap.size(), pixels);
            QCOMPARE(cut->scale, 1.0);
            QCOMPARE(cut->bitmap.pixelColor(0, 0), kYellow);
        }
    }

    void alphaAndColour()
    {
        const OrientedImage red = filled(QSize(4, 2), kRed);
        // 4 x 2 points at scale 1 come back redrawn at the device's scale.
        const SvUDIDTools::ImageResult translucent = SvUDIDTools::imageByApplyingAlpha(0.5, red);
        QVERIFY(translucent);
        QCOMPARE(translucent->bitmap.size(), QSize(8, 4)); // the device's scale
        // Half of 255 is 127.5, so either rounding passes within 1 of 128.
        QVERIFY(qAbs(translucent->bitmap.pixelColor(3, 2).alpha() - 128) <= 1);

        // The colour overload paints the image over in one colour; unlike the alpha call, it keeps
        // the input's scale and pixel size.
        const SvUDIDTools::ImageResult covered = SvUDIDTools::image(filled(QSize(4, 2), kRed, 2.0), kBlue);
        QVERIFY(covered);
        QCOMPARE(covered->scale, 2.0); // the image's own scale
        QCOMPARE(covered->bitmap.size(), QSize(4, 2));
        QCOMPARE(covered->bitmap.pixelColor(1, 1), kBlue);
    }

    // The first three pixels bracket the cut-off: black and a grey of 3 in every channel go
    // transparent, while a red of 4 stays opaque.
    void nearBlackToTransparent()
    {
        QImage image(4, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, QColor(0, 0, 0));
        image.setPixelColor(1, 0, QColor(3, 3, 3));
        image.setPixelColor(2, 0, QColor(4, 0, 0));
        image.setPixelColor(3, 0, QColor(255, 255, 255, 0));
        const SvUDIDTools::ImageResult out = SvUDIDTools::imageToTransparent({image, OrientedImage::Up, 1.0});
        QVERIFY(out);
        QCOMPARE(out->bitmap.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(out->bitmap.pixelColor(1, 0).alpha(), 0);
        QCOMPARE(out->bitmap.pixelColor(2, 0).alpha(), 255);
        // A clear pixel is drawn over black, so it goes transparent too.
        QCOMPARE(out->bitmap.pixelColor(3, 0).alpha(), 0);
    }
};

PADSIGN_TEST_MAIN(tst_ImageOperations)
#include "tst_ImageOperations.moc"
