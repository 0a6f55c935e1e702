#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// How the document screens of the push channel read a pushed set: the pages of one document and the
// ids the signature upload writes. The set comes from outside; these read any JSON value.
// Thread-safe (no state).
class DocumentSet final
{
public:
    // The pages of one entry of the set: a list gives one page per element (an element that is not
    // text is a page that stays empty); a lone text is a document of one page; anything else has
    // no pages.
    [[nodiscard]] static QStringList pagesOf(const QJsonValue &entry);

    // The text the upload writes for an id: a whole decimal number without grouping, from a JSON number
    // or from text made of decimal digits only; empty when the value is none of these.
    [[nodiscard]] static QString idText(const QJsonValue &value);

    DocumentSet() = delete;
};
