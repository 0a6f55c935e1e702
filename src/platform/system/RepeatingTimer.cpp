#include "platform/system/RepeatingTimer.h"

#include <algorithm>

RepeatingTimer::RepeatingTimer(Interval interval, std::function<bool()> fire)
    : m_interval(std::max(interval, Interval(1))), m_shared(std::make_shared<Shared>())
{
    m_shared->fire = std::move(fire);
    m_thread = std::thread([shared = m_shared, period = m_interval] { run(shared, period); });
}

RepeatingTimer::~RepeatingTimer()
{
    invalidate();
    // Not joined: the thread keeps only the shared part and ends by itself once woken (or once a fire
    // under way returns), so releasing a timer never waits on whatever its fire is waiting on.
    m_thread.detach();
}

void RepeatingTimer::invalidate()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->valid = false;
    }
    m_shared->wake.notify_all();
}

bool RepeatingTimer::isValid() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->valid;
}

void RepeatingTimer::run(const std::shared_ptr<Shared> &shared, Interval interval)
{
    // Fires are due at whole multiples of the interval after the start, so a slow fire does not push
    // the later ones back; fires missed meanwhile are skipped, not made up.
    const auto start = std::chrono::steady_clock::now();
    auto due = start + interval;
    for (;;) {
        {
            std::unique_lock lock(shared->mutex);
            if (shared->wake.wait_until(lock, due, [&shared] { return !shared->valid; }))
                return;
        }
        if (!shared->fire()) {
            std::lock_guard lock(shared->mutex);
            shared->valid = false;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        do
            due += interval;
        while (due <= now);
    }
}
