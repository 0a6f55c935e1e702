#pragma once

#include <QString>

// The application's messages: toasts, the loading spinner and the progress ring, all on the one
// overlay of the window. Every call replaces what the overlay shows.
// Thread-safe: called on the main thread they act at once; from any other thread they queue the same
// action to the main thread and return before the overlay changes, so calls made from one thread take
// effect in the order they were made.
void KQHUDShowSuccess(const QString &text);
void KQHUDShowInfo(const QString &text);
void KQHUDShowError(const QString &text);
// Stays until dismissed or replaced.
void KQHUDShowLoading(const QString &text);
// progress from 0.0 to 1.0; stays until dismissed or replaced.
void KQHUDShowProgress(const QString &text, double progress);
void KQHUDDismiss();

// Gives the overlay its look. Holds no state of its own.
class KQHUDTool final
{
public:
    // Once per process, at start-up, before the font scaling is installed and before any message shows.
    // Main thread.
    static void load();

    KQHUDTool() = delete;
};
