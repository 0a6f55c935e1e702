/*
 * Measures what a widget has drawn, pixel by pixel. grabbed turns a widget into an RGB32 image.
 * inkBox, strayPixels and edgeWidth then read that image row by row through its scan lines,
 * sorting pixels by grey level into dark ink, white paper and the greys in between. showsPdfPages
 * joins the web view's own state to a grab that holds some ink.
 */
#include "support/DrawnDocument.h"

#include "platform/web/WebView.h"

#include <QWidget>

namespace DrawnDocument {

namespace {

bool dark(QRgb pixel)
{
    // Grey below 96 of 255 counts as ink and grey above 224 as paper, so pixels from 96 to 224 are
    // the greys of a soft edge.
    return qGray(pixel) < 96;
}

bool paper(QRgb pixel)
{
    return qGray(pixel) > 224;
}

} // namespace

QImage grabbed(QWidget *widget)
{
    // RGB32 lets the scan loops read each line as a plain array of QRgb.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect inkBox(const QImage &image, const QRect &area)
{
    // A null area stands for the whole image, and any other area is clipped to it, so no scan line
    // is read past the image.
    const QRect within = area.isNull() ? image.rect() : area & image.rect();
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            if (dark(line[x]))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

int strayPixels(const QImage &image, const QRect &box)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only exact white counts as blank, so even a faint grey outside the box adds to the
            // count.
            if (!box.contains(x, y) && line[x] != qRgb(255, 255, 255))
                ++count;
        }
    }
    return count;
}

double edgeWidth(const QImage &image, const QRect &area)
{
    const QRect within = area & image.rect();
    qint64 steps = 0;
    qint64 greys = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = within.left();
        while (x <= within.right()) {
            if (dark(line[x]) || paper(line[x])) {
                ++x;
                continue;
            }
            // A run of grey: an edge when it lies between paper and a letter.
            const int start = x;
            while (x <= within.right() && !dark(line[x]) && !paper(line[x]))
                ++x;
            // A run that touches the area's left or right border has no neighbour on that side, so
            // it is not counted as an edge.
            const bool fromPaper = start > within.left() && paper(line[start - 1]);
            const bool fromInk = start > within.left() && dark(line[start - 1]);
            const bool toPaper = x <= within.right() && paper(line[x]);
            const bool toInk = x <= within.right() && dark(line[x]);
            if ((fromPaper && toInk) || (fromInk && toPaper)) {
                ++steps;
                greys += x - start;
            }
        }
    }
    // Two edges of 1 and 3 grey pixels give 2, and an area with no edges gives 0.
    return steps == 0 ? 0 : double(greys) / double(steps);
}

bool showsPdfPages(WebView *view)
{
    // The grab costs the most, so it comes last and runs only when the view's own checks already
    // hold.
    return view && view->isVisible() && view->isShowingPdf() && view->estimatedProgress() == 1.0 &&
           !inkBox(grabbed(view)).isEmpty();
}

} // namespace DrawnDocument
