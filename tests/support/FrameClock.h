#pragma once

#include <QAbstractAnimation>
#include <QTimer>

namespace TestSupport {

// While one lives, every Qt animation of the main thread advances one frame of kFrameMs per tick of a
// timer of that period, instead of by the time the clock says has passed. A busy machine makes an
// animation take longer, never skip frames: a test sees every state on the way (an overshoot, a
// half-faded card), and never more of an animation than the time it has waited.
// Main thread; one at a time.
class FrameClock final : public QAnimationDriver
{
public:
    static constexpr int kFrameMs = 16;

    FrameClock();
    ~FrameClock() override;
    FrameClock(const FrameClock &) = delete;
    FrameClock &operator=(const FrameClock &) = delete;

    [[nodiscard]] qint64 elapsed() const override { return m_elapsed; }

protected:
    void start() override;
    void stop() override;

private:
    QTimer m_tick;
    qint64 m_elapsed = 0;
};

} // namespace TestSupport
