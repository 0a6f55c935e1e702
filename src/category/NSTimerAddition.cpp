/*
 * Pauses and resumes a RepeatingTimer only by moving its fire date: a distant future date pauses
 * it, and now or now plus a delay resumes it.
 */
#include "category/NSTimerAddition.h"

#include "platform/system/RepeatingTimer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
// About 30 years: further than any timer of this application waits, and far inside the clock's range.
constexpr double kFarthestSeconds = 1.0e9;
} // namespace

void NSTimerAddition::pauseTimer(RepeatingTimer &timer)
{
    timer.setFireDate(RepeatingTimer::distantFuture());
}

void NSTimerAddition::resumeTimer(RepeatingTimer &timer)
{
    timer.setFireDate(RepeatingTimer::Clock::now());
}

void NSTimerAddition::resumeTimerAfterTimeInterval(RepeatingTimer &timer, double seconds)
{
    if (std::isnan(seconds))
        return;
    // Delays this large pause the timer instead. Negative delays are clamped to the same bound,
    // which keeps the chrono conversion inside the clock's range and yields a fire date in the
    // past.
    if (seconds >= kFarthestSeconds) {
        pauseTimer(timer);
        return;
    }
    const auto delay = std::chrono::duration_cast<RepeatingTimer::Clock::duration>(
        std::chrono::duration<double>(std::max(seconds, -kFarthestSeconds)));
    timer.setFireDate(RepeatingTimer::Clock::now() + delay);
}
