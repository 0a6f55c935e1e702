#pragma once

#include "platform/system/ImageOperations.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class ViewController;

// The application's utility class: the stored server address, the password digest, safe reads of
// parsed replies, compact JSON, the alert sound and the device information; further dates, texts,
// digests, identifiers and device queries that nothing in the application calls yet.
// Each group is implemented in its own file: SvUDIDTools+<Group>.cpp.
// Thread-safe (the alert sound plays on the main thread).
class SvUDIDTools final
{
public:
    SvUDIDTools() = delete;

    // --- Server address, password digest, replies, device information -------------------------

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

    // --- Dates and times (SvUDIDTools+Dates.cpp) ------------------------------------------------
    // Patterns are Unicode (LDML) date patterns, read strictly: the whole text must match and every
    // field must lie in its range. The device's locale is QLocale()'s, its time zone the system's.
    // Functions that depend on the present take it as an argument that defaults to now.

    // Milliseconds since 1970 of "yyyy-MM-dd HH:mm:ss" in the device's zone; 0 when it does not parse.
    [[nodiscard]] static qint64 TimeToLont(const QString &text);
    // Seconds since 1970 plus the device zone's offset from GMT at that moment, truncated.
    [[nodiscard]] static double LongNow(const QDateTime &now = QDateTime::currentDateTime());
    [[nodiscard]] static double NSdateInterger(const QDateTime &now = QDateTime::currentDateTime());
    // Whether NSdateInterger() is at most 15 seconds after t.
    [[nodiscard]] static bool isTimeOutLocation(double t,
                                                const QDateTime &now = QDateTime::currentDateTime());
    // Seconds since 1970 of today's GMT date at the time "HH:mm:ss" in GMT; 0 when it does not parse.
    [[nodiscard]] static double LongEndTime(const QString &time,
                                            const QDateTime &now = QDateTime::currentDateTime());
    // "yyyy年MM月dd日 EEEE HH:mm" in the device's locale and zone.
    [[nodiscard]] static QString stringFromDate(const QDateTime &date);
    // "yyyy年MM月dd日 EEEE HH:mm" read in UTC, written "yyyy-MM-dd HH:mm:ss" in UTC.
    [[nodiscard]] static std::optional<QString> Stringformatime(const QString &text);
    // The current and the previous month, "yyyy-MM".
    [[nodiscard]] static QString stringNowMonth(const QDateTime &now = QDateTime::currentDateTime());
    [[nodiscard]] static QString LastMonth(const QDateTime &now = QDateTime::currentDateTime());
    // Whole seconds since 1970 as decimal text.
    [[nodiscard]] static QString getNowTimeTimestamp(const QDateTime &now = QDateTime::currentDateTime());
    [[nodiscard]] static std::optional<QDateTime> coverToDateWith(const QString &text, const QString &format);
    // The date in the device's zone, in the device's locale unless another is given.
    [[nodiscard]] static QString coverToDateWithDate(const QDateTime &date, const QString &format,
                                                     const QLocale &locale = QLocale());
    // The text read with the input pattern and written with the output pattern.
    [[nodiscard]] static std::optional<QString>
    coverToTimeFormatStringWithFormatingSting(const QString &outputFormat, const QString &text,
                                              const QString &inputFormat);
    // 1 when a is earlier than b, -1 when later, 0 when equal or when either does not parse.
    [[nodiscard]] static int compareDate(const QString &a, const QString &b, const QString &format);
    // Whether an identity document is valid today: "yyyyMMdd-yyyyMMdd" or "yyyyMMdd-长期".
    [[nodiscard]] static bool DataValidityTime(const QString &validity,
                                               const QDate &today = QDate::currentDate());

    // --- Texts (SvUDIDTools+Texts.cpp) ------------------------------------------------------------

    // "key=value" pairs, both escaped with escapeString(), joined by "&", in the map's order.
    [[nodiscard]] static QString getFormDataString(const QVariantMap &dictionary);
    // URL percent-escaping of the UTF-8 text, then "&", "?", "=", "+" and ";" escaped too.
    [[nodiscard]] static QString escapeString(const QString &text);
    // Every occurrence replaced; a null or empty search text leaves the text as it is.
    [[nodiscard]] static QString replace(const QString &text, const QString &lookFor,
                                         const QString &replaceWith);
    // "key=value" pairs joined by "&", keys in ascending order with digit runs compared by value; a
    // nested map is written as its own pairs. Nothing is escaped.
    [[nodiscard]] static QString stringWithDict(const QVariantMap &dictionary);
    [[nodiscard]] static QString removeSpaceAndNewline(const QString &text);
    // The value, or "-" for an absent key, a JSON null or the empty text.
    [[nodiscard]] static QJsonValue StringForSomeTagSTAG(const QJsonObject &dictionary, const QString &key);
    // The value, or none for an absent key or a JSON null.
    [[nodiscard]] static std::optional<QJsonValue> dictionForSomeTag(const QJsonObject &dictionary,
                                                                     const QString &key);
    // True for an absent (undefined) value and for JSON null; the empty text is not empty.
    [[nodiscard]] static bool IsEmpty(const QJsonValue &object);
    // The characters at positions 3 to 6 replaced by "****"; shorter texts unchanged.
    [[nodiscard]] static QString phoneStar(const QString &text);
    // For 18 characters, the characters at positions 6 to 13 replaced by "********".
    [[nodiscard]] static QString IDNumberStar(const QString &text);
    // Whether the text is a 15-digit or an 18-character identity number in form.
    [[nodiscard]] static bool checkUserIdCard(const QString &text);
    [[nodiscard]] static bool stringContainsEmoji(const QString &text);
    // The text without its emoji, every other character kept in order.
    [[nodiscard]] static QString converStrEmoji(const QString &text);
    // The text without its characters U+10000 to U+3FFFF.
    [[nodiscard]] static QString filterEmoji(const QString &text);
    // The parsed object or array; none for a text that does not parse.
    [[nodiscard]] static std::optional<QJsonValue> dictionaryWithJsonString(const QString &json);
    // Two lower-case hex digits per byte.
    [[nodiscard]] static QString DataToHexStr(const QByteArray &bytes);
    // Hex digits to bytes (an odd first digit stands alone); none for empty text or a non-hex character.
    [[nodiscard]] static std::optional<QByteArray> convertHexStrToData(const QString &hex);

    // --- Digests: MD5 in lower-case hex (SvUDIDTools+Digests.cpp) ---------------------------------

    // Of the UTF-8 bytes up to a first zero byte.
    [[nodiscard]] static QString md532BitLower(const QString &text);
    [[nodiscard]] static QString computeHashForString(const QString &text);
    [[nodiscard]] static QString computeHashForData(const QByteArray &bytes);
    // Of the file's content, read as a stream; none when no file can be read at the URL's path.
    [[nodiscard]] static std::optional<QString> computeHashForFile(const QUrl &url);

    // --- Random values and identifiers (SvUDIDTools+Identifiers.cpp) ----------------------------
    // Drawn from the system's cryptographically secure source; no two calls share a seed.

    // 16 distinct characters of "0-9A-Z".
    [[nodiscard]] static QString randomKey();
    // n random decimal digits ("" when n < 1); six without an argument.
    [[nodiscard]] static QString generateTradeNO(int n = 6);
    // A new UUID, 36 lower-case characters with hyphens.
    [[nodiscard]] static QString uuidString();
    // An 18-character test identity number with a valid check character.
    [[nodiscard]] static QString TestIDcard();
    // The marketing name of a phone model from its machine identifier ("iPhone10,3" is "iPhoneX"), or
    // "未知iphone几代"; by default of the identifier this machine reports.
    [[nodiscard]] static QString getIphoneNum();
    [[nodiscard]] static QString getIphoneNum(const QString &machine);

    // --- Device and network queries (SvUDIDTools+DeviceQueries.cpp) ----------------------------

    static constexpr const char *kNoMacAddress = "02:00:00:00:00:00";
    static constexpr quint16 kMulticastDnsPort = 5353;
    // The MAC address that the device's own multicast DNS responder names for the Wi-Fi address, or
    // kNoMacAddress. Worker thread only: it waits up to a second for the answer; on the GUI thread it
    // sends nothing and gives kNoMacAddress.
    [[nodiscard]] static QString getMacAddress();
    // The same query to the responder at ipv4:port.
    [[nodiscard]] static QString getMacAddress(const QString &ipv4, quint16 port,
                                               std::chrono::seconds timeout = std::chrono::seconds(1));
    // The MAC address named by a responder's answer to that query (a DNS message of at most 512
    // bytes), or kNoMacAddress.
    [[nodiscard]] static QString macAddressFromAnswer(const QByteArray &answer);
    // The first IPv4 address of the named interface, dotted-decimal.
    [[nodiscard]] static std::optional<QString> currentIPAddressOf(const QString &interfaceName);
    // An address in network byte order as dotted-decimal text.
    [[nodiscard]] static std::optional<QString> IPv4Ntop(quint32 address);
    // Dotted-decimal text as an address in network byte order; all 32 bits set when it is none.
    [[nodiscard]] static quint32 IPv4Pton(const QString &text);
    // Whether the device can authenticate its owner; this platform has no such facility.
    [[nodiscard]] static bool canEvaluatePolicy();
    // Plays the second sound ("aa.mp3") twice, like playMp3().
    static void playvoice();

    // --- Stored settings and screens (SvUDIDTools+Session.cpp, SvUDIDTools+Screens.cpp) ---------
    // Main thread.

    // Sets "isLogin" and "remember" to false and deletes "passWord" from the desktop's secret store.
    // done (optional) learns when the store has answered: whether the password is gone (true also
    // when there was none) and the store's error text otherwise.
    static void SessionOut(std::function<void(bool deleted, const QString &error)> done = {});
    // Removes "rnkey", "schemes" and "jumpvalidId" and writes the user defaults at once.
    static void DeleteOtherAppScheme();
    // Whether a file of that plain name (no folders) exists in the documents folder.
    [[nodiscard]] static bool isPlistFileExists(const QString &fileName);
    // The screen the user sees: the root followed through navigation stacks and presented screens.
    [[nodiscard]] static ViewController *currentViewController();
    // Presents, animated, an alert "提示" with the message and one cancel button "确定" on vc.
    static void ShowAlertWarn(const QString &message, ViewController *vc);
    // Sets the text with the line spacing, keeping the label's wrapping and alignment.
    static void setLineSpace(qreal lineSpace, const QString &text, QLabel *label);

    // The secret store's service name and the key of the remembered password.
    static constexpr const char *kSecureStoreService = "padsign";
    static constexpr const char *kPasswordKey = "passWord";
};
