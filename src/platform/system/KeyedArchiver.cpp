#include "platform/system/KeyedArchiver.h"

#include "platform/system/PropertyList.h"

#include <QSet>

#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr quint64 kArchiveVersion = 100000;
const char *const kArchiverName = "NSKeyedArchiver";

using Plist = PropertyList::Node;
using PropertyList::scalarOf;
using PropertyList::stringOf;

// A big-endian unsigned number of size bytes at offset; none where it would reach past the data.
std::optional<quint64> bigEndianAt(const QByteArray &data, quint64 offset, quint64 size)
{
    const auto length = quint64(data.size());
    if (size == 0 || size > 8 || offset > length || size > length - offset)
        return std::nullopt;
    quint64 value = 0;
    for (quint64 i = 0; i < size; ++i)
        value = (value << 8) | static_cast<quint8>(data[qsizetype(offset + i)]);
    return value;
}

// Whether no text object of a binary property list holds a zero character. libplist keeps such texts
// whole but hands keys out as C strings, stopping the program on a key that holds one, and it writes
// only C strings: an archive with one is not read. A table that cannot be walked counts as holding one.
bool textsHaveNoZero(const QByteArray &data)
{
    constexpr quint64 kTrailerSize = 32;
    const auto size = quint64(data.size());
    if (size < 8 + kTrailerSize)
        return false;
    const quint64 trailer = size - kTrailerSize;
    const auto offsetSize = quint64(static_cast<quint8>(data[qsizetype(trailer + 6)]));
    const std::optional<quint64> count = bigEndianAt(data, trailer + 8, 8);
    const std::optional<quint64> table = bigEndianAt(data, trailer + 24, 8);
    if (!count || !table || *count > size)
        return false;
    // Where the next zero byte, and the next zero two-byte unit of the same alignment, lies from each
    // position on: every text is then checked at once, however the objects overlap.
    std::vector<quint64> zeroByte(size + 2, size);
    std::vector<quint64> zeroUnit(size + 2, size);
    for (quint64 i = size; i-- > 0;) {
        const bool zero = data[qsizetype(i)] == 0;
        zeroByte[i] = zero ? i : zeroByte[i + 1];
        zeroUnit[i] = zero && i + 1 < size && data[qsizetype(i + 1)] == 0 ? i : zeroUnit[i + 2];
    }
    for (quint64 i = 0; i < *count; ++i) {
        const std::optional<quint64> offset = bigEndianAt(data, *table + i * offsetSize, offsetSize);
        if (!offset || *offset >= trailer)
            return false;
        const auto marker = static_cast<quint8>(data[qsizetype(*offset)]);
        const int kind = marker >> 4; // 5: ASCII text, 6: UTF-16 text, 7: UTF-8 text
        if (kind < 5 || kind > 7)
            continue;
        quint64 length = marker & 0x0F;
        quint64 start = *offset + 1;
        if (length == 0x0F) {
            // The length follows as an integer object: 0x1N, then 2^N bytes.
            const std::optional<quint64> intMarker = bigEndianAt(data, start, 1);
            if (!intMarker || (*intMarker >> 4) != 1 || (*intMarker & 0x0F) > 3)
                return false;
            const quint64 intSize = quint64(1) << (*intMarker & 0x0F);
            const std::optional<quint64> value = bigEndianAt(data, start + 1, intSize);
            if (!value)
                return false;
            length = *value;
            start += 1 + intSize;
        }
        const quint64 unit = kind == 6 ? 2 : 1;
        if (start > size || length > (size - start) / unit)
            return false;
        const quint64 end = start + length * unit;
        if ((unit == 1 ? zeroByte[start] : zeroUnit[start]) < end)
            return false;
    }
    return true;
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// A new node for a value, or null for a kind an archive of this form does not hold.
plist_t nodeFor(const QVariant &value)
{
    if (isText(value))
        return plist_new_string(value.toString().toUtf8().constData());
    if (value.typeId() == QMetaType::Bool)
        return plist_new_bool(value.toBool() ? 1 : 0);
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
        return plist_new_uint(value.toULongLong());
    // Binary property lists keep negative integers as eight-byte two's complement.
    if (isInteger(value))
        return plist_new_uint(quint64(value.toLongLong()));
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return plist_new_real(value.toDouble());
    return nullptr;
}

std::optional<quint64> uidOf(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_UID)
        return std::nullopt;
    uint64_t uid = 0;
    plist_get_uid_val(node, &uid);
    return uid;
}

class Reader
{
public:
    explicit Reader(plist_t objects) : m_objects(objects) {}

    // The entry of "$objects" a UID names, or null when it is out of range.
    [[nodiscard]] plist_t object(quint64 uid) const
    {
        if (uid >= plist_array_get_size(m_objects))
            return nullptr;
        return plist_array_get_item(m_objects, uint32_t(uid));
    }

    // A value stored under a key of the root: a UID of a scalar or of a mutable string, or a scalar
    // written in place.
    [[nodiscard]] QVariant valueOf(plist_t node) const
    {
        const std::optional<quint64> uid = uidOf(node);
        if (!uid)
            return scalarOf(node);
        if (*uid == 0) // "$null"
            return {};
        plist_t target = object(*uid);
        if (!target)
            return {};
        if (plist_get_node_type(target) == PLIST_DICT) {
            plist_t text = plist_dict_get_item(target, "NS.string");
            if (text && plist_get_node_type(text) == PLIST_STRING)
                return stringOf(text);
            return {};
        }
        return scalarOf(target);
    }

    [[nodiscard]] std::optional<QStringList> classesOf(plist_t root) const
    {
        plist_t record = object(uidOf(plist_dict_get_item(root, "$class")).value_or(0));
        if (!record || plist_get_node_type(record) != PLIST_DICT)
            return std::nullopt;
        plist_t name = plist_dict_get_item(record, "$classname");
        if (!name || plist_get_node_type(name) != PLIST_STRING)
            return std::nullopt;
        QStringList classes{stringOf(name)};
        plist_t chain = plist_dict_get_item(record, "$classes");
        if (chain && plist_get_node_type(chain) == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(chain); ++i) {
                plist_t entry = plist_array_get_item(chain, i);
                if (plist_get_node_type(entry) == PLIST_STRING && stringOf(entry) != classes.first())
                    classes.append(stringOf(entry));
            }
        }
        return classes;
    }

private:
    plist_t m_objects;
};

} // namespace

QVariant KeyedArchiver::Object::value(const QString &key) const
{
    for (const auto &[name, value] : values) {
        if (name == key)
            return value;
    }
    return {};
}

QByteArray KeyedArchiver::archivedData(const Object &root)
{
    Plist objects(plist_new_array());
    plist_array_append_item(objects.get(), plist_new_string("$null"));
    plist_t rootNode = plist_new_dict();
    plist_array_append_item(objects.get(), rootNode);
    for (const auto &[key, value] : root.values) {
        plist_t node = nodeFor(value);
        if (!node)
            continue;
        plist_array_append_item(objects.get(), node);
        plist_dict_set_item(rootNode, key.toUtf8().constData(),
                            plist_new_uid(plist_array_get_size(objects.get()) - 1));
    }
    plist_t record = plist_new_dict();
    plist_dict_set_item(record, "$classname", plist_new_string(root.className().toUtf8().constData()));
    plist_t classes = plist_new_array();
    for (const QString &name : root.classes)
        plist_array_append_item(classes, plist_new_string(name.toUtf8().constData()));
    plist_dict_set_item(record, "$classes", classes);
    plist_array_append_item(objects.get(), record);
    plist_dict_set_item(rootNode, "$class", plist_new_uid(plist_array_get_size(objects.get()) - 1));

    Plist archive(plist_new_dict());
    plist_dict_set_item(archive.get(), "$version", plist_new_uint(kArchiveVersion));
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string(kArchiverName));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(archive.get(), "$top", top);
    plist_dict_set_item(archive.get(), "$objects", objects.release());

    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(archive.get(), &bytes, &length);
    QByteArray data(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return data;
}

std::optional<KeyedArchiver::Object> KeyedArchiver::unarchivedObject(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max() ||
        !plist_is_binary(data.constData(), uint32_t(data.size())) || !textsHaveNoZero(data))
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &parsed);
    const Plist archive(parsed);
    if (!archive || plist_get_node_type(archive.get()) != PLIST_DICT)
        return std::nullopt;

    plist_t archiver = plist_dict_get_item(archive.get(), "$archiver");
    if (!archiver || plist_get_node_type(archiver) != PLIST_STRING ||
        stringOf(archiver) != QLatin1String(kArchiverName))
        return std::nullopt;
    plist_t objects = plist_dict_get_item(archive.get(), "$objects");
    plist_t top = plist_dict_get_item(archive.get(), "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top ||
        plist_get_node_type(top) != PLIST_DICT)
        return std::nullopt;

    const Reader reader(objects);
    const std::optional<quint64> rootUid = uidOf(plist_dict_get_item(top, "root"));
    plist_t root = rootUid && *rootUid != 0 ? reader.object(*rootUid) : nullptr;
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return std::nullopt;
    std::optional<QStringList> classes = reader.classesOf(root);
    if (!classes)
        return std::nullopt;

    Object object;
    object.classes = *classes;
    QSet<QString> seen;
    PropertyList::forEachEntry(root, [&](const QString &name, plist_t node) {
        // A key given twice (a binary dictionary may hold that) keeps its first value, as value()
        // reads it and as the archive written from this object holds it.
        if (name == QLatin1String("$class") || seen.contains(name))
            return;
        const QVariant value = reader.valueOf(node);
        if (value.isValid()) {
            object.values.append({name, value});
            seen.insert(name);
        }
    });
    return object;
}
