#pragma once

// Reading what a document view has drawn: where its black letters are, how soft their edges are, and
// whether a web view shows the pages of a PDF document.

#include <QImage>
#include <QRect>

class QWidget;
class WebView;

namespace DrawnDocument {

// The window (or widget) as it is drawn now.
[[nodiscard]] QImage grabbed(QWidget *widget);
// The rectangle of the dark pixels of image within area (all of it by default); empty when there are
// none.
[[nodiscard]] QRect inkBox(const QImage &image, const QRect &area = QRect());
// Pixels of image outside the box that are not white.
[[nodiscard]] int strayPixels(const QImage &image, const QRect &box);
// The mean width, in pixels, of the grey steps between white paper and dark letters along the rows of
// area: about 1 where letters are drawn at the size they show, more where a smaller picture of them
// was enlarged.
[[nodiscard]] double edgeWidth(const QImage &image, const QRect &area);
// The view shows the pages of a PDF document with letters on them.
[[nodiscard]] bool showsPdfPages(WebView *view);

} // namespace DrawnDocument
