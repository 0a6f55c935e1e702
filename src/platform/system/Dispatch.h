#pragma once

#include <QObject>

#include <functional>

// The main queue (the GUI thread), background work and delayed steps.
// Thread-safe.
class Dispatch final
{
public:
    [[nodiscard]] static bool isMainThread();
    // Queues fn on the main thread; it runs after the caller returns to the event loop, even when
    // called from the main thread.
    static void main(std::function<void()> fn);
    // Queues fn on the main thread, but only while context lives; skipped once it is gone.
    static void main(const QObject *context, std::function<void()> fn);
    // Runs fn on a thread of the shared pool.
    static void background(std::function<void()> fn);
    // Runs fn on the main thread after ms milliseconds, unless context is gone by then.
    static void after(int ms, const QObject *context, std::function<void()> fn);
};
