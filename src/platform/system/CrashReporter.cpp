#include "platform/system/CrashReporter.h"

#include "platform/system/Paths.h"

#include <QDir>
#include <QFile>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Everything the handler needs is prepared here at start, so the handler itself only formats
// integers, opens one file and writes: all async-signal-safe.
constexpr std::size_t kTextCapacity = 512;
constexpr std::size_t kPathCapacity = 4096;
constexpr int kMaxFrames = 64;
constexpr std::array<int, 5> kSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

char g_header[kTextCapacity] = {}; // identifier and version lines
std::size_t g_headerLength = 0;
char g_folder[kPathCapacity] = {}; // ".../Crashes/crash-", the file name's prefix
std::size_t g_folderLength = 0;
std::atomic_bool g_handling = false;
bool g_installed = false;
// What was installed before us (the default action in the application), run after the report.
struct sigaction g_previous[kSignals.size()] = {};

// A stack for the handler on the thread that starts the reporter (the main thread), so that a
// stack overflow there can still be reported.
constexpr std::size_t kAltStackSize = 64 * 1024;
alignas(16) char g_altStack[kAltStackSize];

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    default:
        return "?";
    }
}

// A small append-only buffer on the handler's stack.
struct Buffer
{
    char data[kPathCapacity + 256] = {};
    std::size_t length = 0;

    void append(const char *text, std::size_t count)
    {
        for (std::size_t i = 0; i < count && length + 1 < sizeof(data); ++i)
            data[length++] = text[i];
    }
    void append(const char *text) { append(text, std::strlen(text)); }
    void appendNumber(long long value, int minDigits = 1)
    {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        unsigned long long v =
            negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v != 0 && n < 20);
        while (n < minDigits)
            digits[n++] = '0';
        if (negative)
            append("-");
        while (n > 0)
            append(&digits[--n], 1);
    }
};

// Civil date of a day count since 1970-01-01 (Howard Hinnant's algorithm): plain arithmetic, no
// library time zone lookup, which would not be safe inside a signal handler.
void appendUtc(Buffer &buffer, long long seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    buffer.appendNumber(year, 4);
    buffer.append("-");
    buffer.appendNumber(month, 2);
    buffer.append("-");
    buffer.appendNumber(day, 2);
    buffer.append("T");
    buffer.appendNumber(rest / 3600, 2);
    buffer.append(":");
    buffer.appendNumber(rest / 60 % 60, 2);
    buffer.append(":");
    buffer.appendNumber(rest % 60, 2);
    buffer.append("Z");
}

void writeAll(int fd, const char *data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0)
            return;
        data += written;
        length -= std::size_t(written);
    }
}

void writeReport(int sig)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);

    Buffer path;
    path.append(g_folder, g_folderLength);
    path.appendNumber(now.tv_sec);
    path.append("-");
    path.appendNumber(::getpid());
    path.append(".txt");
    const int fd = ::open(path.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    Buffer text;
    text.append(g_header, g_headerLength);
    text.append("Signal: ");
    text.appendNumber(sig);
    text.append(" (");
    text.append(signalName(sig));
    text.append(")\nTime: ");
    appendUtc(text, now.tv_sec);
    text.append("\nBacktrace:\n");
    writeAll(fd, text.data, text.length);

    void *frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

void handleFatalSignal(int sig)
{
    if (!g_handling.exchange(true))
        writeReport(sig);
    // Hand the signal to what was there before: in the application the default action, which ends
    // the process (with a core dump where enabled). The signal is blocked while this handler runs, so
    // it is delivered when the handler returns; a fault re-raises itself when its instruction runs
    // again.
    bool restored = false;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i] == sig) {
            ::sigaction(sig, &g_previous[i], nullptr);
            restored = true;
        }
    }
    if (!restored)
        ::signal(sig, SIG_DFL);
    ::raise(sig);
}

bool copyInto(char *target, std::size_t capacity, std::size_t *length, const QByteArray &bytes)
{
    if (std::size_t(bytes.size()) + 1 > capacity)
        return false;
    std::memcpy(target, bytes.constData(), std::size_t(bytes.size()));
    target[bytes.size()] = '\0';
    *length = std::size_t(bytes.size());
    return true;
}

} // namespace

QString CrashReporter::reportsDirectory()
{
    return Paths::appData() + QStringLiteral("/Crashes");
}

bool CrashReporter::start(const QString &appIdentifier)
{
    const QString folder = reportsDirectory();
    if (!QDir().mkpath(folder))
        return false;

    const QByteArray header = "Application: " + appIdentifier.toUtf8() +
                              "\nVersion: " PADSIGN_SHORT_VERSION " (" PADSIGN_BUILD_NUMBER ")\n";
    if (!copyInto(g_header, sizeof(g_header), &g_headerLength, header))
        return false;
    if (!copyInto(g_folder, sizeof(g_folder), &g_folderLength, QFile::encodeName(folder) + "/crash-"))
        return false;
    if (g_installed)
        return true;

    // backtrace() loads its unwinder on first use; do that here, not in the handler.
    void *warm[1];
    (void)::backtrace(warm, 1);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = &handleFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = true;
    return true;
}
