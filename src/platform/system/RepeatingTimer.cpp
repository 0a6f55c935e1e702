#include "platform/system/RepeatingTimer.h"

#include <algorithm>

RepeatingTimer::RepeatingTimer(Interval interval, std::function<bool()> fire)
    : m_interval(std::max(interval, Interval(1))), m_shared(std::make_shared<Shared>())
{
    m_shared->fire = std::move(fire);
    m_shared->due = Clock::now() + m_interval;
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

void RepeatingTimer::setFireDate(Clock::time_point date)
{
    {
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->valid)
            return;
        m_shared->due = date;
        ++m_shared->rescheduled;
    }
    m_shared->wake.notify_all();
}

void RepeatingTimer::run(const std::shared_ptr<Shared> &shared, Interval interval)
{
    // Fires are due at whole multiples of the interval after the start (or after the last fire date
    // set), so a slow fire does not push the later ones back; fires missed meanwhile are skipped, not
    // made up.
    std::unique_lock lock(shared->mutex);
    for (;;) {
        const unsigned seen = shared->rescheduled;
        const auto woken = [&shared, seen] { return !shared->valid || shared->rescheduled != seen; };
        // A wait with no deadline for the distant future: the clock's largest time does not convert.
        const bool interrupted = shared->due == distantFuture()
                                     ? (shared->wake.wait(lock, woken), true)
                                     : shared->wake.wait_until(lock, shared->due, woken);
        if (!shared->valid)
            return;
        if (interrupted)
            continue; // a new fire date: wait for that one instead
        lock.unlock();
        const bool targetAlive = shared->fire();
        lock.lock();
        if (!targetAlive) {
            shared->valid = false;
            return;
        }
        // A fire date set during the fire stands; otherwise the next one follows on the interval.
        if (shared->rescheduled != seen)
            continue;
        const auto now = Clock::now();
        do
            shared->due += interval;
        while (shared->due <= now);
    }
}
