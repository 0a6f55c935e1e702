#pragma once

// Texts from outside the application (a server's record, a pushed message, a stored file, a user's
// typing) that a label guessing rich text would read as markup, and checks that such a text is drawn as
// its own characters.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QLabel;
class QWidget;

namespace TestSupport {

// The colour of the local image that the image-tag text names: a solid square nothing else draws.
inline const QColor kLocalImageColour(201, 0, 187);

// Adds the QString column "hostile" with one row each: an image tag naming a local PNG file of
// kLocalImageColour, a font tag in bright green at the largest size, an entity, a line break.
void addHostileTextRows();

// What is wrong with a drawing that should hold no markup: pixels of the local image or of the font
// tag's green. Empty when nothing is.
[[nodiscard]] QString markupDrawn(const QImage &drawn);

// The same, and when the text is drawn in one line of the font (it fits the width, in points): more
// than one line of ink, or ink narrower or wider than the text's own characters.
[[nodiscard]] QString lineDrawnFault(const QImage &drawn, const QString &text, const QFont &font,
                                     qreal width);

// What is wrong with a label that should show exactly this text as its characters: another text, a
// format other than plain text, or a drawing as lineDrawnFault finds (one line unless it wraps words
// and the text is wider than the label).
[[nodiscard]] QString labelFault(QLabel *label, const QString &text);

// The labels under root (itself included) that could read their text as markup, by object name and
// class; empty when every one shows plain text.
[[nodiscard]] QString labelsNotPlainIn(QWidget *root);

} // namespace TestSupport

// Fails the test with the fault's description unless it is empty.
#define VERIFY_NO_FAULT(fault)                                                                               \
    do {                                                                                                     \
        const QString fault_ = (fault);                                                                      \
        QVERIFY2(fault_.isEmpty(), qPrintable(fault_));                                                      \
    } while (false)
