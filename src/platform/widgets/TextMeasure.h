#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// The one way this application measures a text: the bounding box of the text drawn in the font,
// wrapped at maxWidth, of unlimited height, lines measured from their top. Not rounded.
// The default width means "no limit"; only the text's own line breaks wrap it then.
// Any thread (font metrics only).
[[nodiscard]] QSizeF measuredTextSize(const QString &text, const QFont &font,
                                      qreal maxWidth = 3.4028234663852886e38);
