#pragma once

#include <QString>

// The bundle's short version and build, settings of the build.
struct Version
{
    [[nodiscard]] static QString shortVersion() { return QStringLiteral(PADSIGN_SHORT_VERSION); }
    [[nodiscard]] static QString build() { return QStringLiteral(PADSIGN_BUILD_NUMBER); }
    [[nodiscard]] static QString appIdentifier() { return QStringLiteral(PADSIGN_APP_IDENTIFIER); }
    // Where the published version file lies (the CMake setting PADSIGN_VERSION_FILE_URL). Defined in
    // its own source file, so that changing the setting rebuilds only that file.
    [[nodiscard]] static QString versionFileUrl();
};
