#pragma once

#include "platform/reactive/Signal.h"

#include <QString>

class QLineEdit;

// The field's text: its current text at once on subscribing, then its text after every edit made by
// the user (typing, deleting, pasting, undo); text set by the program is not an edit and is not sent.
// Ends with the field or the subscriber's context.
// Main thread.
[[nodiscard]] Signal<QString> textSignal(QLineEdit *field);
