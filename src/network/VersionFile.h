#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// The published version file, {"debug": {"iosversionCode", "iosversionName", "iosversionNote",
// "iosUrl", "iosForced"}}, and the decision whether it offers a newer build. The file comes from
// outside: anything of an unexpected shape is ignored rather than trusted.
// Thread-safe (no state).
class VersionFile final
{
public:
    // What the update prompt shows. A missing (or non-text) name, note or link is none.
    struct Offer
    {
        std::optional<QString> versionName;
        std::optional<QString> versionNote;
        std::optional<QString> url;
        bool forced = false;
    };

    // The offer of the parsed reply when its "debug" object names a build strictly above the running
    // build; none for any other reply (not an object, no "debug" object, no readable code).
    [[nodiscard]] static std::optional<Offer> offerFrom(const QJsonValue &reply, const QString &runningBuild);

    // The integer value of a JSON member: a number (its fraction dropped), true/false (1/0) or a text
    // read as NSStringExtension::integerValue does. Any other value (null, an object, an array) has none.
    [[nodiscard]] static std::optional<qint64> integerValue(const QJsonValue &value);

    VersionFile() = delete;
};
