#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The push line protocol as plain functions: what the device writes, how it reads a server line, and
// where a pushed message goes. The push screen feeds them; they do no I/O.
// Thread-safe (no state).
class PushProtocol final
{
public:
    static constexpr quint16 kPort = 23026;

    // Write tags: only the greeting's completion leads to another read.
    static constexpr long kGreetingTag = 100;
    static constexpr long kHeartbeatTag = 0;
    static constexpr long kAckTag = 0;
    static constexpr long kReadTag = 1;

    [[nodiscard]] static QByteArray heartbeatLine();
    [[nodiscard]] static QByteArray acknowledgement();
    // "@padid@<id>@ver@ios-<short version>" and a line feed; none for an empty identifier.
    [[nodiscard]] static std::optional<QByteArray> greetingLine(const QString &padid,
                                                                const QString &shortVersion);

    // A line as the server sent it, line feed included.
    struct ReceivedLine
    {
        // The text with spaces and tabs trimmed from both ends; the line feed stays.
        QString text;
        // Begins with "@tips@" or "@heartjump@": ignored, not acknowledged.
        bool control = false;
        // The bytes were well-formed UTF-8.
        bool validUtf8 = true;
    };
    [[nodiscard]] static ReceivedLine readLine(const QByteArray &bytes);
    [[nodiscard]] static bool isControlLine(const QString &trimmed);
    // Spaces (every Unicode space separator) and tabs go from both ends; nothing else does.
    [[nodiscard]] static QString trimSpacesAndTabs(const QString &text);

    // The message a line carries, or none when the line is not a JSON object: only objects are
    // dispatched. Such lines have been acknowledged already.
    [[nodiscard]] static std::optional<QJsonObject> parseMessage(const ReceivedLine &line);

    enum class DocumentKind
    {
        WebPage,
        PageImages,
        Pdf
    };
    struct Route
    {
        DocumentKind kind = DocumentKind::PageImages;
        // The held screen of this kind is on top: update it and post its notification.
        bool refreshTop = false;
        // The web page's address (web page messages only).
        QString pageAddress;
    };
    // heldOnTop: which of the screens the push screen made last is the top controller, if any.
    [[nodiscard]] static Route route(const QJsonObject &message, const QString &storedAddress,
                                     std::optional<DocumentKind> heldOnTop);
    [[nodiscard]] static QString pageAddress(const QJsonObject &message, const QString &storedAddress);
    // The name of the notification that tells a screen of the kind to reload its inputs.
    [[nodiscard]] static QString updateNotification(DocumentKind kind);
};
