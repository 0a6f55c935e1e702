/*
 * Both folders are created on every call, so callers may write into the returned path directly; a
 * failing mkpath is not reported.
 */
#include "platform/system/Paths.h"

#include <QDir>
#include <QStandardPaths>

QString Paths::appData()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder;
}

QString Paths::documents()
{
    const QString folder = appData() + QStringLiteral("/Documents");
    QDir().mkpath(folder);
    return folder;
}
