/*
 * Supplies the hostile-text rows for data-driven tests and checks that labels drew them as
 * characters. The image row names a PNG written once into the sandbox in kLocalImageColour, and
 * the font row asks for bright green, so markupDrawn can tell that markup was rendered by finding
 * either colour. lineDrawnFault adds a check on shape: measured against the most frequent colour,
 * the ink must be one font line high and about as wide as the text's advance. labelFault lays a
 * label's grab onto an opaque ground before these checks. labelsNotPlainIn looks only at each
 * label's text format.
 */
#include "support/HostileText.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace TestSupport {

namespace {

// The local file an image tag could load: made once per test process in its temporary folder.
QString localImageUrl()
{
    // The static initialiser runs once, on the first call, so every later row reuses the same file
    // and URL.
    static const QString url = [] {
        const QString path = QDir(sandboxPath()).filePath(QStringLiteral("local-image.png"));
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(kLocalImageColour);
        // A failed save only warns; the URL is still returned, and the row names a path with no
        // file behind it.
        if (!image.save(path))
            qWarning("could not write %s", qPrintable(path));
        return QUrl::fromLocalFile(path).toString();
    }();
    return url;
}

int channelDistance(QRgb a, QRgb b)
{
    // Takes the largest difference over the three channels: (200, 0, 180) against (201, 0, 187)
    // gives 7.
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QRgb mostFrequentColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        // Alpha is forced to opaque, so a colour counts as one whatever alpha the pixel holds.
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

// The bounding box of the pixels that clearly differ from the background, in device pixels.
QRect inkBounds(const QImage &image)
{
    // The background is taken as the most common colour, so this relies on the ground covering
    // more pixels than any one ink colour.
    const QRgb background = mostFrequentColour(image);
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only a difference above 64 on some channel counts as ink, which keeps faint
            // antialiasing around the glyphs out of the box.
            if (channelDistance(image.pixel(x, y), background) > 64)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

void addHostileTextRows()
{
    QTest::addColumn<QString>("hostile");
    QTest::newRow("image tag with a local file") << QStringLiteral("<img src='%1'>").arg(localImageUrl());
    QTest::newRow("font tag") << QStringLiteral("<font color=#0f0 size=7>粤B88888</font>");
    QTest::newRow("entity") << QStringLiteral("A&lt;B");
    QTest::newRow("line break") << QStringLiteral("第一行<br>第二行");
}

QString markupDrawn(const QImage &drawn)
{
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    int imagePixels = 0;
    int greenPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A tolerance of 12 allows for the blur of scaling while still matching only the
            // image's own colour.
            if (channelDistance(pixel, kLocalImageColour.rgb()) <= 12)
                ++imagePixels;
            // The green must be bright and lead both red and blue by more than 150, which black,
            // grey or white text never does.
            if (qGreen(pixel) > 200 && qGreen(pixel) - std::max(qRed(pixel), qBlue(pixel)) > 150)
                ++greenPixels;
        }
    }
    QStringList faults;
    if (imagePixels > 0)
        faults << QStringLiteral("%1 pixels of the local image").arg(imagePixels);
    if (greenPixels > 0)
        faults << QStringLiteral("%1 pixels in the font tag's green").arg(greenPixels);
    return faults.join(QStringLiteral("; "));
}

QString lineDrawnFault(const QImage &drawn, const QString &text, const QFont &font, qreal width)
{
    QStringList faults;
    const QString markup = markupDrawn(drawn);
    if (!markup.isEmpty())
        faults << markup;
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(text);
    // Line height and width are checked only when the text fits the width; a wider text gets the
    // markup check alone.
    if (advance <= width) {
        const qreal dpr = drawn.devicePixelRatio();
        const QRect ink = inkBounds(drawn.convertToFormat(QImage::Format_RGB32));
        // The font height is in points and the image in device pixels, so the height is scaled by
        // the ratio, and one pixel of slack absorbs rounding.
        if (ink.height() > metrics.height() * dpr + 1)
            faults << QStringLiteral("ink %1 pixels high, more than one line (%2)")
                          .arg(ink.height())
                          .arg(metrics.height() * dpr);
        // Side bearings of the first and last glyph are the only difference allowed.
        const qreal tolerance = std::max(3.0, metrics.averageCharWidth()) * dpr;
        // The tolerance is the larger of 3 points and one average character. At ratio 2 with
        // characters 7 points wide, the ink may differ from the advance by 14 device pixels.
        if (std::abs(ink.width() - advance * dpr) > tolerance)
            faults << QStringLiteral("ink %1 pixels wide, the characters %2")
                          .arg(ink.width())
                          .arg(advance * dpr);
    }
    return faults.join(QStringLiteral("; "));
}

QString labelFault(QLabel *label, const QString &text)
{
    if (!label)
        return QStringLiteral("no label");
    if (label->text() != text)
        return QStringLiteral("text \"%1\", expected \"%2\"").arg(label->text(), text);
    QStringList faults;
    if (label->textFormat() != Qt::PlainText)
        faults << QStringLiteral("format %1, not plain text").arg(int(label->textFormat()));
    // A label that leaves its background to its parent grabs as clear: lay it on a ground its text
    // stands out from.
    const QImage grabbed = label->grab().toImage();
    // The copy keeps the grab's device pixel ratio, so the checks scale point sizes in the same
    // way as the grab.
    QImage drawn(grabbed.size(), QImage::Format_RGB32);
    drawn.setDevicePixelRatio(grabbed.devicePixelRatio());
    // Dark text goes on white and light text on black, so the ink stands out from the ground it is
    // measured against.
    drawn.fill(qGray(label->palette().color(QPalette::WindowText).rgb()) < 128 ? Qt::white : Qt::black);
    QPainter(&drawn).drawImage(QPoint(0, 0), grabbed);
    // Several lines are correct only when the label wraps words and the text is wider than the
    // label; such a drawing gets the markup check alone.
    const bool wraps =
        label->wordWrap() && QFontMetricsF(label->font()).horizontalAdvance(text) > label->width();
    const QString drawing =
        wraps ? markupDrawn(drawn) : lineDrawnFault(drawn, text, label->font(), label->width());
    if (!drawing.isEmpty())
        faults << drawing;
    return faults.join(QStringLiteral("; "));
}

QString labelsNotPlainIn(QWidget *root)
{
    QList<QLabel *> labels = root->findChildren<QLabel *>();
    // findChildren leaves out the root itself, so a root that is a label is added at the front.
    if (auto *label = qobject_cast<QLabel *>(root))
        labels.prepend(label);
    QStringList names;
    for (const QLabel *label : std::as_const(labels)) {
        if (label->textFormat() != Qt::PlainText)
            names << QStringLiteral("%1 (%2 under %3)")
                         .arg(label->objectName(), QString::fromLatin1(label->metaObject()->className()),
                              label->parentWidget() ? label->parentWidget()->objectName() : QString());
    }
    return names.isEmpty() ? QString()
                           : QStringLiteral("not plain text: ") + names.join(QStringLiteral(", "));
}

} // namespace TestSupport
