/*
 * Replaces top-level JSON nulls with empty strings in a copy, leaving the caller's object
 * untouched.
 */
#include "category/NSDictionaryZeq.h"

QJsonObject NSDictionaryZeq::deleteAllNullValue(const QJsonObject &dictionary)
{
    QJsonObject cleaned = dictionary;
    for (auto it = cleaned.begin(); it != cleaned.end(); ++it) {
        if (it.value().isNull())
            it.value() = QStringLiteral("");
    }
    return cleaned;
}
