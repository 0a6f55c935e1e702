#pragma once

#include <QString>

// Writes a report file when the process dies of a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL), then lets the signal take its default action. A report holds the application identifier,
// the version, the signal, the time (UTC) and a backtrace; nothing the user typed or stored, and no
// environment. Reports go to "<application data>/Crashes/crash-<unix time>-<pid>.txt".
class CrashReporter final
{
public:
    // Main thread, once during launch, after the application's identity is set. Prepares the report's
    // fixed text and the folder, then installs the handlers. A second call only replaces the
    // identifier. Returns false when the folder cannot be made (no handler is installed then).
    static bool start(const QString &appIdentifier);

    // "<application data>/Crashes".
    [[nodiscard]] static QString reportsDirectory();
};
