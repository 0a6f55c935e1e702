/*
 * Returns the version file location fixed at build time.
 */
#include "app/Version.h"

QString Version::versionFileUrl()
{
    return QStringLiteral(PADSIGN_VERSION_FILE_URL);
}
