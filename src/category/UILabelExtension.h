#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Label factories. Each returns a new label owned by the caller (or by parent when one is given).
// Main thread.
class UILabelExtension final
{
public:
    // Exactly the text, the font and the colour; everything else as a plain label has it (one line,
    // natural alignment, vertically centred, not sized).
    [[nodiscard]] static QLabel *labelWithText(const QString &text, const QFont &font, const QColor &color,
                                               QWidget *parent = nullptr);
    // The text and colour, the system font of the size, as many lines as the text needs, the alignment
    // (0 left, 1 centre, 2 right, 3 justified, 4 natural), then sized to fit the text.
    [[nodiscard]] static QLabel *labelWithTitle(const QString &text, const QColor &color, qreal fontSize,
                                                int alignment, QWidget *parent = nullptr);

    UILabelExtension() = delete;
};
