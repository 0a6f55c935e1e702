#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The mobile platform's keyed archive in its binary property-list form, for a root object whose
// values are scalars: a file written here reads on the device and a device's file reads here.
//
// Layout written: {"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {"root": UID 1},
// "$objects": ["$null", root, values..., class record]}. The root holds "$class" (UID of the class
// record {"$classname", "$classes"}) and one UID per value.
// Thread-safe (no shared state).
class KeyedArchiver final
{
public:
    struct Object
    {
        // Most derived first, e.g. {"UserDatas", "NSObject"}; the first is the class name.
        QStringList classes;
        // Keys in order. A value is a QString, an integer, a double or a bool; anything else
        // (an invalid QVariant included) is not written.
        QList<QPair<QString, QVariant>> values;

        [[nodiscard]] QString className() const { return classes.value(0); }
        // The value under the key; invalid when the key is missing.
        [[nodiscard]] QVariant value(const QString &key) const;
    };

    [[nodiscard]] static QByteArray archivedData(const Object &root);

    // The root object, or nothing when the data is not a keyed archive whose root is an object with a
    // class record. Texts come back as QString (plain strings and mutable-string objects alike),
    // integers as qint64, reals as double, booleans as bool; a key referring to the null object or to
    // a value of another kind is left out, and so is a key given again. Texts holding a zero character
    // make the data unreadable.
    [[nodiscard]] static std::optional<Object> unarchivedObject(const QByteArray &data);

    KeyedArchiver() = delete;
};
