/*
 * Converts libplist node trees into Qt variants. fromData() parses bytes into an owned root,
 * valueOf() recurses through dictionaries and arrays, and scalarOf() and stringOf() handle the
 * leaves. Unsupported kinds come back as invalid variants, which the containers then drop.
 */
#include "platform/system/PropertyList.h"

#include <QVariantList>
#include <QVariantMap>

#include <cstdlib>
#include <limits>

namespace PropertyList {

QString stringOf(plist_t node)
{
    uint64_t length = 0;
    const char *text =
        plist_get_node_type(node) == PLIST_STRING ? plist_get_string_ptr(node, &length) : nullptr;
    return text ? QString::fromUtf8(text, qsizetype(length)) : QString();
}

QVariant scalarOf(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return stringOf(node);
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    default:
        return {};
    }
}

void forEachEntry(plist_t dictionary, const std::function<void(const QString &key, plist_t value)> &visit)
{
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dictionary, &it);
    for (;;) {
        char *key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, it, &key, &value);
        // A null key marks the end of the dictionary.
        if (!key)
            break;
        const QString name = QString::fromUtf8(key);
        free(key); // allocated by libplist with malloc
        visit(name, value);
    }
    free(it); // likewise
}

QVariant valueOf(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        forEachEntry(node, [&map](const QString &name, plist_t value) {
            const QVariant converted = valueOf(value);
            if (converted.isValid())
                map.insert(name, converted);
        });
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
            const QVariant converted = valueOf(plist_array_get_item(node, i));
            // Dropping invalid elements shifts the indices: an array of 1, a date and "a" becomes
            // [1, "a"].
            if (converted.isValid())
                list.append(converted);
        }
        return list;
    }
    default:
        return scalarOf(node);
    }
}

QVariant fromData(const QByteArray &data)
{
    // Empty data, and data longer than libplist's 32-bit length, are refused before parsing.
    if (data.isEmpty() || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return {};
    plist_t parsed = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &parsed);
    // The Node frees the parsed tree when this returns, after the conversion has copied everything
    // out; a failed parse leaves it null.
    const Node root(parsed);
    return root ? valueOf(root.get()) : QVariant();
}

} // namespace PropertyList
