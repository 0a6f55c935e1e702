#include "support/FrameClock.h"

namespace TestSupport {

FrameClock::FrameClock()
{
    // Precise: a frame never comes sooner than its period, so animation time never runs ahead of the
    // clock's.
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(kFrameMs);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        m_elapsed += kFrameMs;
        advance();
    });
    install();
}

FrameClock::~FrameClock()
{
    uninstall();
}

void FrameClock::start()
{
    // The animations' timer counts from the driver's start.
    m_elapsed = 0;
    m_tick.start();
    QAnimationDriver::start();
}

void FrameClock::stop()
{
    m_tick.stop();
    QAnimationDriver::stop();
}

} // namespace TestSupport
