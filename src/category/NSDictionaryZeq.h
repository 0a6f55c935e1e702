#pragma once

#include <QJsonObject>

// Cleaning server dictionaries.
// Any thread.
class NSDictionaryZeq final
{
public:
    // Every key of the dictionary, a null value replaced by the empty text "". Only the top level is
    // cleaned: nested objects and arrays stay as they are.
    [[nodiscard]] static QJsonObject deleteAllNullValue(const QJsonObject &dictionary);

    NSDictionaryZeq() = delete;
};
