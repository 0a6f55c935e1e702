#pragma once

class RepeatingTimer;

// Holding a repeating timer and letting it go again. Each does nothing once the timer is invalidated.
// Any thread (the timer's own rules).
class NSTimerAddition final
{
public:
    // No fire until the timer is resumed.
    static void pauseTimer(RepeatingTimer &timer);
    // The next fire at once, the later ones one interval apart from it.
    static void resumeTimer(RepeatingTimer &timer);
    // The next fire the given number of seconds from now. A count too large for the clock holds the
    // timer as pauseTimer() does; a count that is not a number leaves the timer as it is.
    static void resumeTimerAfterTimeInterval(RepeatingTimer &timer, double seconds);

    NSTimerAddition() = delete;
};
