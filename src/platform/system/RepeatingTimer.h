#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A repeating timer on a background thread of its own. It holds its target weakly: the first fire comes
// one interval after the start, then one every interval, and the timer stops for good when it is
// invalidated, released, or finds its target gone.
//
// Thread-safe: invalidate() and the destructor may be called from any thread, also from the fire, and
// return at once; a fire that was already due may still run to its end, no later one starts.
class RepeatingTimer final
{
public:
    using Interval = std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;

    template <typename T>
    [[nodiscard]] static std::unique_ptr<RepeatingTimer>
    scheduledTimer(Interval interval, std::weak_ptr<T> target, void (T::*selector)())
    {
        return std::unique_ptr<RepeatingTimer>(
            new RepeatingTimer(interval, [target = std::move(target), selector] {
                std::shared_ptr<T> strong = target.lock();
                if (!strong)
                    return false;
                ((*strong).*selector)();
                return true;
            }));
    }

    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer &) = delete;
    RepeatingTimer &operator=(const RepeatingTimer &) = delete;

    void invalidate();
    [[nodiscard]] bool isValid() const;
    [[nodiscard]] Interval interval() const { return m_interval; }

    // Moves the next fire to the given time (now or earlier: at once); the fires after it follow one
    // interval apart. distantFuture() holds the timer until the fire date is set again. Does nothing
    // once the timer is no longer valid.
    void setFireDate(Clock::time_point date);
    [[nodiscard]] static Clock::time_point distantFuture() { return Clock::time_point::max(); }

private:
    // What the timer's thread uses; shared, so that a timer released by its own fire stays sound.
    struct Shared
    {
        std::function<bool()> fire; // false when the target is gone
        std::mutex mutex;
        std::condition_variable wake;
        bool valid = true;
        Clock::time_point due;
        unsigned rescheduled = 0; // counts setFireDate() calls, so that the thread sees each one
    };

    RepeatingTimer(Interval interval, std::function<bool()> fire);
    static void run(const std::shared_ptr<Shared> &shared, Interval interval);

    const Interval m_interval;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
