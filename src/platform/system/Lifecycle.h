#pragma once

// Turns the desktop's signals into the application's did-enter-background and did-become-active
// notifications: a suspended or hidden application, or a minimised key window, is in the background.
// Each change is posted once.
// Main thread.
class Lifecycle final
{
public:
    // Follows the application's state from now on.
    static void start();
    // Reports a change; posts the notification when the state really changes.
    static void setInBackground(bool background);
    [[nodiscard]] static bool isInBackground();
};
