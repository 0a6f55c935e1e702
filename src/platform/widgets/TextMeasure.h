#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The one way this application lays out a text: lines wrapped at word boundaries within the width,
// and inside a word where that word alone is wider; the text's own line breaks always break.
// measuredTextSize and drawMeasuredText share that layout, so a text drawn in a box of its measured
// size shows whole.

// The size that holds the whole text laid out at most maxWidth wide, of unlimited height, lines
// measured from their top; rounded up to whole points, yet never wider than maxWidth. The default
// width means "no limit"; only the text's own line breaks wrap it then.
// Any thread (font metrics only).
[[nodiscard]] QSizeF measuredTextSize(const QString &text, const QFont &font,
                                      qreal maxWidth = 3.4028234663852886e38);

// Draws the text laid out as measuredTextSize lays it out for the box's width, in the painter's pen;
// each line placed by the horizontal part of alignment, the lines together by its vertical part.
// The thread that owns the painter's device.
void drawMeasuredText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
                      Qt::Alignment alignment);
