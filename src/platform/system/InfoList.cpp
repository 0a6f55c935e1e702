/*
 * Caches the application's information list for the process. main() parses the resource through
 * fromData() on first use, and setMain() overwrites the cache; called first, it keeps the resource
 * from ever being read.
 */
#include "platform/system/InfoList.h"

#include "platform/system/PropertyList.h"

#include <QFile>

#include <optional>

namespace {

std::optional<QVariantMap> &mainList()
{
    static std::optional<QVariantMap> list;
    return list;
}

} // namespace

QVariantMap InfoList::main()
{
    std::optional<QVariantMap> &list = mainList();
    if (!list) {
        QFile file(QStringLiteral(":/Info.plist"));
        // A failed open caches an empty map too, so the file is tried only once.
        list = file.open(QIODevice::ReadOnly) ? fromData(file.readAll()) : QVariantMap();
    }
    return *list;
}

void InfoList::setMain(const QVariantMap &list)
{
    mainList() = list;
}

QVariantMap InfoList::fromData(const QByteArray &data)
{
    const QVariant root = PropertyList::fromData(data);
    return root.typeId() == QMetaType::QVariantMap ? root.toMap() : QVariantMap();
}
