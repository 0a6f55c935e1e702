// MD5 digests of SvUDIDTools in lower-case hex.

#include "common/SvUDIDTools.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

QString SvUDIDTools::md532BitLower(const QString &text)
{
    return md532BitUpper(text).toLower();
}

QString SvUDIDTools::computeHashForString(const QString &text)
{
    return md532BitLower(text);
}

QString SvUDIDTools::computeHashForData(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

std::optional<QString> SvUDIDTools::computeHashForFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    // A folder or an unreadable file has no content to digest; its digest would be that of no bytes.
    QFile file(url.toLocalFile());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}
