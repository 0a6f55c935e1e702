#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QStringList>

// PDF files written byte by byte, as servers often send them: text in the standard Helvetica font,
// which the file names but does not embed. Each page shows its text in large black letters at its
// top left corner.
namespace HandWrittenPdf {

constexpr qreal kFontSize = 24; // points
constexpr qreal kTextLeft = 72; // points from the page's left edge
constexpr qreal kTextTop = 48;  // points from the page's top edge to the top of the letters

// One page per text, each of size (A4 by default). Texts are plain ASCII.
[[nodiscard]] QByteArray pages(const QStringList &texts, const QSizeF &size = QSizeF(595, 842));
// `count` A4 pages reading "Page 1", "Page 2", ...
[[nodiscard]] QByteArray numberedPages(int count);
// A one-page file that opens only with a password.
[[nodiscard]] QByteArray locked();
// A file that begins as a PDF does and holds nothing readable after that.
[[nodiscard]] QByteArray damaged();

} // namespace HandWrittenPdf
