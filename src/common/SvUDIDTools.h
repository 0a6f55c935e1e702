#pragma once

#include "platform/system/ImageOperations.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The application's utility class: the stored server address, the password digest, safe reads of
// parsed replies, compact JSON, the alert sound and the device information.
// Thread-safe (the alert sound plays on the main thread).
class SvUDIDTools final
{
public:
    SvUDIDTools() = delete;

    // The stored server address as the user typed it, or "" when none is stored.
    [[nodiscard]] static QString getSocketAddress();
    // Stores the address and writes the user defaults to disk before returning.
    static void setSocketAddress(const QString &address);

    // MD5 of the text's UTF-8 bytes (up to a first zero byte) as 32 upper-case hex digits.
    [[nodiscard]] static QString md532BitUpper(const QString &text);

    // The value under the key; "" for a missing key, a JSON null or the text "(null)".
    [[nodiscard]] static QJsonValue StringForSomeTag(const QJsonObject &dictionary, const QString &key);

    // The object (a dictionary or an array) as JSON text without any space, line feed or carriage
    // return, spaces inside string values included. "" for a value that is neither.
    [[nodiscard]] static QString convertToJsonData(const QJsonValue &object);

    // Requests the alert sound twice in immediate succession.
    static void playMp3();

    // A new dictionary with "padid", "padip", "padport", "padmac", "networkid", "padtype" and
    // "padname"; the caller owns it and may add its own entries.
    [[nodiscard]] static QVariantMap getPhoneINFO();

    // The IPv4 address of the Wi-Fi interface, or "error".
    [[nodiscard]] static QString getIPAddress();

    // ---- images (SvUDIDTools+Images.cpp) ----
    using ImageResult = std::optional<OrientedImage>;

    // JPEG at quality 1.0, then at 0.8, 0.7 ... down to just under 0.1 until it is at most maxKBytes
    // kilobytes of 1000 bytes, or stops shrinking. The result may still be larger.
    [[nodiscard]] static QByteArray compressOriginalImage(const OrientedImage &image, double maxKBytes);
    [[nodiscard]] static ImageResult imageCompressWithSimple(const OrientedImage &image, QSizeF size);
    [[nodiscard]] static ImageResult imageCompressForWidth(const OrientedImage &image, qreal targetWidth);
    [[nodiscard]] static ImageResult imageCompressForHeight(const OrientedImage &image, qreal targetheight);
    // At the device's scale; the image itself for an empty target or one larger in both directions.
    [[nodiscard]] static ImageResult getThumbnailWithTargetSize(const OrientedImage &image, QSizeF tsize);
    // A rectangle (in points) of the image stretched over the main screen; none outside the screen.
    [[nodiscard]] static ImageResult cropImage(const OrientedImage &image, const QRectF &cropSize);
    [[nodiscard]] static ImageResult image(const OrientedImage &image, int rotation);
    [[nodiscard]] static ImageResult fixOrientation(const OrientedImage &image);
    [[nodiscard]] static ImageResult imageByApplyingAlpha(qreal alpha, const OrientedImage &image);
    [[nodiscard]] static ImageResult image(const OrientedImage &image, const QColor &withColor);
    [[nodiscard]] static ImageResult imageToTransparent(const OrientedImage &image);
    // The frame at time / 60 seconds (time cut to a whole number), upright as the stream says; none when
    // no frame can be made.
    [[nodiscard]] static ImageResult thumbnailImageForVideo(const QUrl &videoURL, double atTime);

    // ---- scan-image store and PDF (SvUDIDTools+ScanStore.cpp) ----
    // Under "<documents>/scanimg/<group>/": "<name>_small.png" (a 100 x 140 thumbnail) and
    // "<name>_big.png" (JPEG towards 800 kB). A group or name that is empty, "." or "..", or holds "/"
    // or NUL is refused: nothing is read, written or deleted for it.
    [[nodiscard]] static bool isStoreName(const QString &text);
    // The root folder "<documents>/scanimg".
    [[nodiscard]] static QString scanImageRoot();
    static void SaveImageBigAndSmal(const OrientedImage &image, const QString &filepath,
                                    const QString &imgname);
    [[nodiscard]] static ImageResult getSamllImageFrompath(const QString &path, const QString &imgname);
    [[nodiscard]] static ImageResult getBigmageFrompath(const QString &path, const QString &imgname);
    static void deleteSmallABigimg(const QString &path, const QString &name);
    static void deleteALLWithGrop(const QString &grop);
    static void deleteDocumentImages();
    // The names of the group's images, by their thumbnails, in name order.
    [[nodiscard]] static QStringList ImagenameFromGrop(const QString &grop);
    // Size in bytes of the file at the path; 0 when nothing is there.
    [[nodiscard]] static qint64 fileSizeAtPath(const QString &path);
    // The store's files together, in megabytes of 1048576 bytes.
    [[nodiscard]] static float folderSizeAtPath();
    // One 1190 x 1684 point page per name with its full image drawn over it (blank when there is
    // none); none for no names.
    [[nodiscard]] static std::optional<QByteArray> createPDFFromImgs(const QStringList &imgs,
                                                                     const QString &imggrop);

    // The user-defaults key naming the interface that counts as Wi-Fi; without it the first
    // wireless interface counts.
    static constexpr const char *kWifiInterfaceKey = "wifiinterface";
};
