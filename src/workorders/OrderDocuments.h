#pragma once

#include <QJsonValue>
#include <QStringList>

// How the inspection signing screen reads the documents of its load reply: the pages of a document and
// whether two file ids name the same document. The reply comes from outside; these read any JSON value.
// Thread-safe (no state).
class OrderDocuments final
{
public:
    // The page addresses of one document: its "pages", where an element that is no text keeps its place
    // as a page that stays blank.
    [[nodiscard]] static QStringList pagesOf(const QJsonValue &document);

    // Whether two file ids name the same document: equal whole numbers (from a JSON number or from
    // text that spells a decimal integer), or equal values when neither is such a number.
    [[nodiscard]] static bool sameFile(const QJsonValue &a, const QJsonValue &b);

    OrderDocuments() = delete;
};
