// The utility class's scan-image store under the documents folder and the PDF made from it.

#include "common/SvUDIDTools.h"

#include "platform/system/Paths.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// The box that thumbnails are fitted into, in points.
constexpr QSizeF kThumbnailSize(100, 140);
// Both the saved big image and each PDF page are recompressed toward this size.
constexpr double kBigImageKBytes = 800;
// Page size in points, drawn edge to edge.
constexpr QSizeF kPdfPage(1190, 1684);
const QString kSmallSuffix = QStringLiteral("_small.png");
const QString kBigSuffix = QStringLiteral("_big.png");

// Does not check the group; imagePath and the public callers do that first.
QString groupFolder(const QString &group)
{
    return SvUDIDTools::scanImageRoot() + QLatin1Char('/') + group;
}

// The file of an image, or "" when the group or the name may not reach a path.
QString imagePath(const QString &group, const QString &name, const QString &suffix)
{
    // Rejecting names that are not store names stops a path from leaving the group folder.
    if (!SvUDIDTools::isStoreName(group) || !SvUDIDTools::isStoreName(name))
        return {};
    return groupFolder(group) + QLatin1Char('/') + name + suffix;
}

// QSaveFile replaces the file only on commit; a failed open or a short write leaves any old file
// as it was.
void writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
        file.commit();
}

SvUDIDTools::ImageResult readImage(const QString &path)
{
    // The "" from imagePath for a bad name reads as no image.
    if (path.isEmpty())
        return std::nullopt;
    QImage image(path);
    if (image.isNull())
        return std::nullopt;
    return OrientedImage{image, OrientedImage::Up, 1.0};
}

} // namespace

bool SvUDIDTools::isStoreName(const QString &text)
{
    // Allows every name except empty, ".", "..", names holding "/" and names holding NUL.
    return !text.isEmpty() && text != QLatin1String(".") && text != QLatin1String("..") &&
           !text.contains(QLatin1Char('/')) && !text.contains(QChar(0));
}

QString SvUDIDTools::scanImageRoot()
{
    return Paths::documents() + QStringLiteral("/scanimg");
}

void SvUDIDTools::SaveImageBigAndSmal(const OrientedImage &image, const QString &filepath,
                                      const QString &imgname)
{
    if (image.isNull())
        return;
    // Both names are checked before any folder is created.
    const QString small = imagePath(filepath, imgname, kSmallSuffix);
    if (small.isEmpty())
        return;
    // Creates scanimg and the group folder as needed.
    QDir().mkpath(groupFolder(filepath));

    // A thumbnail that fails only skips the small file; the big file is still written.
    if (const ImageResult thumbnail = getThumbnailWithTargetSize(image, kThumbnailSize)) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        thumbnail->upright().save(&buffer, "PNG");
        writeAtomically(small, png);
    }
    // The big file holds JPEG data despite its .png suffix, because compressOriginalImage encodes
    // JPEG.
    writeAtomically(imagePath(filepath, imgname, kBigSuffix), compressOriginalImage(image, kBigImageKBytes));
}

SvUDIDTools::ImageResult SvUDIDTools::getSamllImageFrompath(const QString &path, const QString &imgname)
{
    return readImage(imagePath(path, imgname, kSmallSuffix));
}

SvUDIDTools::ImageResult SvUDIDTools::getBigmageFrompath(const QString &path, const QString &imgname)
{
    return readImage(imagePath(path, imgname, kBigSuffix));
}

void SvUDIDTools::deleteSmallABigimg(const QString &path, const QString &name)
{
    // Each file is removed on its own, so a missing thumbnail does not keep the big file.
    for (const QString &suffix : {kSmallSuffix, kBigSuffix}) {
        const QString file = imagePath(path, name, suffix);
        if (!file.isEmpty())
            QFile::remove(file);
    }
}

void SvUDIDTools::deleteALLWithGrop(const QString &grop)
{
    // An invalid group name deletes nothing.
    if (isStoreName(grop))
        QDir(groupFolder(grop)).removeRecursively();
}

void SvUDIDTools::deleteDocumentImages()
{
    // Removes the whole store, every group with it.
    QDir(scanImageRoot()).removeRecursively();
}

QStringList SvUDIDTools::ImagenameFromGrop(const QString &grop)
{
    QStringList names;
    if (!isStoreName(grop))
        return names;
    // Thumbnails by their suffix, in this folder only: a name may hold "_" or "small" itself.
    const QStringList files =
        QDir(groupFolder(grop)).entryList({QStringLiteral("*") + kSmallSuffix}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        names.append(file.chopped(kSmallSuffix.size()));
    return names;
}

qint64 SvUDIDTools::fileSizeAtPath(const QString &path)
{
    const QFileInfo info(path);
    // A missing path counts as 0 bytes.
    return info.exists() ? info.size() : 0;
}

float SvUDIDTools::folderSizeAtPath()
{
    const QString root = scanImageRoot();
    if (!QFileInfo(root).isDir())
        return 0;
    qint64 bytes = 0;
    // Files only: a folder's own entry size is no content.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        bytes += fileSizeAtPath(it.next());
    // Bytes in mebibytes: 3145728 gives 3.0.
    return float(double(bytes) / 1048576.0);
}

std::optional<QByteArray> SvUDIDTools::createPDFFromImgs(const QStringList &imgs, const QString &imggrop)
{
    // No names means no PDF at all, rather than an empty document.
    if (imgs.isEmpty())
        return std::nullopt;
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dpi one device unit is one point, so drawing uses kPdfPage coordinates.
        writer.setResolution(72);
        // Exact: otherwise the size snaps to the nearest standard one (1191 wide).
        writer.setPageLayout(
            QPageLayout(QPageSize(kPdfPage, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        for (qsizetype i = 0; i < imgs.size(); ++i) {
            // Each name after the first opens a page of its own; a missing image still leaves its
            // blank page.
            if (i > 0)
                writer.newPage();
            const ImageResult big = getBigmageFrompath(imggrop, imgs.at(i));
            if (!big)
                continue;
            QImage page;
            // Recompressed toward 800 KB of JPEG and decoded again, then stretched over the whole
            // page whatever its aspect.
            page.loadFromData(compressOriginalImage(*big, kBigImageKBytes), "JPG");
            if (!page.isNull())
                painter.drawImage(QRectF(QPointF(0, 0), kPdfPage), page);
        }
        // The painter ends and the writer is destroyed inside this block, so the PDF is complete
        // in the buffer before it is returned.
        painter.end();
    }
    return pdf;
}
