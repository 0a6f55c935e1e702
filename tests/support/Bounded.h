#pragma once

// Runs a computation that must end on a thread of its own and waits for it up to a generous deadline,
// so that a computation that never ends fails its test instead of stalling the whole suite.

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace TestSupport {

// The computation's value when it ended before the deadline; none when it did not (its thread is then
// left running, detached, until the process ends).
template <typename Work>
[[nodiscard]] auto endsWithin(std::chrono::milliseconds deadline, Work work)
    -> std::optional<decltype(work())>
{
    using Value = decltype(work());
    auto task = std::make_shared<std::packaged_task<Value()>>(std::move(work));
    std::future<Value> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(deadline) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

} // namespace TestSupport
