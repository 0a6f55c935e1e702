/*
 * Watches a kernel memory pressure file and turns pressure into the application's memory-warning
 * notification. start() picks the file and first tries arm(), which registers a kernel trigger and
 * listens for it through a socket notifier. Failing that, it falls back to a timer driving poll(),
 * which parses the "some avg10" value with someAvg10(). Both paths emit pressure(), which
 * startForApplication() connects to postMemoryWarning(). stop() tears down the timer, the notifier
 * and the descriptor, and start() calls it first, so restarting a monitor is allowed.
 */
#include "platform/system/MemoryPressureMonitor.h"

#include "platform/system/NotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

MemoryPressureMonitor::MemoryPressureMonitor(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
}

MemoryPressureMonitor::~MemoryPressureMonitor()
{
    stop();
}

void MemoryPressureMonitor::startForApplication()
{
    // The QPointer clears when the monitor, owned by the application object, is destroyed, so a
    // later call may start a new one.
    static QPointer<MemoryPressureMonitor> monitor;
    if (monitor)
        return;
    monitor = new MemoryPressureMonitor(QCoreApplication::instance());
    connect(monitor, &MemoryPressureMonitor::pressure, monitor, [] { postMemoryWarning(); });
    monitor->start();
}

void MemoryPressureMonitor::postMemoryWarning()
{
    NotificationCenter::defaultCenter().post(UIApplicationDidReceiveMemoryWarningNotification);
}

QString MemoryPressureMonitor::defaultPath()
{
    // cgroup v2: the line "0::/group" names the process's group.
    QFile cgroups(QStringLiteral("/proc/self/cgroup"));
    if (cgroups.open(QIODevice::ReadOnly)) {
        // Only the cgroup v2 line (hierarchy 0) is used. For "0::/user.slice/app" the candidates
        // are /sys/fs/cgroup/user.slice/app/memory.pressure, then the same path under
        // /sys/fs/cgroup/unified.
        for (const QByteArray &line : cgroups.readAll().split('\n')) {
            if (!line.startsWith("0::"))
                continue;
            const QString group = QString::fromUtf8(line.mid(3));
            for (const QString &root :
                 {QStringLiteral("/sys/fs/cgroup"), QStringLiteral("/sys/fs/cgroup/unified")}) {
                const QString candidate = QDir::cleanPath(root + group + QStringLiteral("/memory.pressure"));
                if (QFile::exists(candidate))
                    return candidate;
            }
        }
    }
    const QString system = QStringLiteral("/proc/pressure/memory");
    return QFile::exists(system) ? system : QString();
}

double MemoryPressureMonitor::someAvg10(const QByteArray &text)
{
    static const QRegularExpression some(QStringLiteral("^some\\s+avg10=(\\d+(?:\\.\\d+)?)\\b"),
                                         QRegularExpression::MultilineOption);
    // For "some avg10=12.50 avg60=..." this returns 12.5; text without a some line gives -1.
    const QRegularExpressionMatch match = some.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

bool MemoryPressureMonitor::start(const QString &path, int pollMs)
{
    stop();
    m_path = path.isEmpty() ? defaultPath() : path;
    if (m_path.isEmpty())
        return false;
    if (arm()) {
        m_mode = Mode::Trigger;
        return true;
    }
    QFile file(m_path);
    // Polling is accepted only when the file both opens and parses now, so a wrong path fails at
    // start instead of polling to no effect.
    if (!file.open(QIODevice::ReadOnly) || someAvg10(file.readAll()) < 0)
        return false;
    m_mode = Mode::Polling;
    m_high = false;
    m_timer.start(pollMs);
    // Reads once straight away, so pressure that is already present is reported without waiting
    // one interval.
    poll();
    return true;
}

bool MemoryPressureMonitor::arm()
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Triggers belong to the kernel's own files; writing one into an ordinary file would only
    // spoil it.
    struct statfs fs = {};
    const bool kernelFile =
        ::fstatfs(fd, &fs) == 0 && (fs.f_type == PROC_SUPER_MAGIC || fs.f_type == CGROUP2_SUPER_MAGIC);
    // With the default constants the trigger text is "some 150000 1000000".
    const QByteArray trigger = "some " + QByteArray::number(kStallUs) + ' ' + QByteArray::number(kWindowUs);
    // The kernel reads the trigger with its terminating NUL.
    if (!kernelFile || ::write(fd, trigger.constData(), size_t(trigger.size()) + 1) < 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // The kernel signals a trigger as an exceptional condition (POLLPRI).
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Exception);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { Q_EMIT pressure(); });
    return true;
}

void MemoryPressureMonitor::poll()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const double share = someAvg10(file.readAll());
    if (share < 0)
        return;
    // Hysteresis: with the threshold 10, readings of 12, 7, 4.9 and 11 emit at 12, stay high at 7,
    // reset at 4.9 (below 5) and emit again at 11.
    if (!m_high && share >= kThreshold) {
        m_high = true;
        Q_EMIT pressure();
    } else if (m_high && share < kThreshold / 2) {
        m_high = false;
    }
}

void MemoryPressureMonitor::stop()
{
    m_timer.stop();
    // The notifier is released before the descriptor is closed, so it never watches a closed
    // descriptor.
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_mode = Mode::Off;
}
