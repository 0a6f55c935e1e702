#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <plist/plist.h>

#include <functional>
#include <memory>
#include <type_traits>

// Property lists (the platform's XML and binary forms) read into Qt values.
// Thread-safe (no shared state).
namespace PropertyList {

struct Free
{
    void operator()(plist_t node) const { plist_free(node); }
};
// Owns a node and everything under it.
using Node = std::unique_ptr<std::remove_pointer_t<plist_t>, Free>;

// Calls visit with each key and value of a dictionary node, in the node's order.
void forEachEntry(plist_t dictionary, const std::function<void(const QString &key, plist_t value)> &visit);
// The text of a string node; a null string for any other node.
[[nodiscard]] QString stringOf(plist_t node);
// Text as QString, integer as qint64, real as double, boolean as bool; anything else invalid.
[[nodiscard]] QVariant scalarOf(plist_t node);
// A scalar as scalarOf, a dictionary as QVariantMap, an array as QVariantList, all the way down;
// elements of another kind (dates, data, UIDs) are left out.
[[nodiscard]] QVariant valueOf(plist_t node);
// The root of a property list in either form, as valueOf; invalid when the data is none.
[[nodiscard]] QVariant fromData(const QByteArray &data);

} // namespace PropertyList
