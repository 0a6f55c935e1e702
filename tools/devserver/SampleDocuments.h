#pragma once

#include <QByteArray>
#include <QString>

// Documents the stand-in serves, drawn on request so that nothing binary lives in the tree:
// A4 page images (PNG), PDF files, a pushed web page and the web system's entry page.
// Needs a QGuiApplication (fonts). Main thread.
class SampleDocuments final
{
public:
    // Page `page` (from 1) of `pages` of the document with the file id, as PNG, 840 x 1188 pixels.
    [[nodiscard]] static QByteArray pagePng(int fileId, int page, int pages);
    // A PDF file of `pages` A4 pages for the document with the file id.
    [[nodiscard]] static QByteArray pdf(int fileId, int pages);
    // A web page that ends itself through a link to "notaryCallback://close".
    [[nodiscard]] static QByteArray pushedPage(const QString &title);
    // The dealership web system's entry page ("/4s").
    [[nodiscard]] static QByteArray webSystemPage();
};
