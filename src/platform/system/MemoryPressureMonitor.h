#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// Turns the system's memory pressure into the application's memory warning. On Linux it reads the
// kernel's pressure-stall information for memory, of the process's cgroup (memory.pressure) where
// there is one, else of the whole system (/proc/pressure/memory):
// - where the kernel accepts a trigger, it is woken when tasks stalled on memory for 150 ms within
//   one second;
// - otherwise it reads the averages every 2 s and reports when the share of time some task stalled
//   over the last 10 s (some avg10) rises to 10 % or more; it reports again only after that share
//   has fallen below half of it.
// Main thread.
class MemoryPressureMonitor final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStallUs = 150000;
    static constexpr int kWindowUs = 1000000;
    static constexpr int kPollMs = 2000;
    static constexpr double kThreshold = 10.0;

    enum class Mode
    {
        Off,
        Trigger,
        Polling
    };

    explicit MemoryPressureMonitor(QObject *parent = nullptr);
    ~MemoryPressureMonitor() override;

    // Follows the system from now on and posts the memory-warning notification on pressure. Once.
    static void startForApplication();
    // Posts the memory-warning notification, which every screen answers with its
    // didReceiveMemoryWarning().
    static void postMemoryWarning();

    // Watches the file (empty: the process's cgroup or the system); false when it cannot be read.
    bool start(const QString &path = {}, int pollMs = kPollMs);
    void stop();
    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] QString path() const { return m_path; }

    // The "some" line's avg10 of a pressure file's text, or -1 when it has none.
    [[nodiscard]] static double someAvg10(const QByteArray &text);
    // The file this process's memory pressure is read from, or an empty string.
    [[nodiscard]] static QString defaultPath();

Q_SIGNALS:
    void pressure();

private:
    bool arm();
    void poll();

    Mode m_mode = Mode::Off;
    QString m_path;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_timer;
    bool m_high = false;
};
