#pragma once
// The only door into the main loop from other threads.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace engine {

class MainThread {
public:
    // Thread-safe; the action runs at the start of the next frame, in posting order.
    static void Post(std::function<void()> action);
    // Called by the frame loop. Actions posted while draining wait for the next frame.
    static void Drain();
    static void Clear();

    // How many actions the last drain ran (a recording keeps the count of each frame).
    static std::size_t lastDrained();
    // A replay's frame: the next drain runs exactly `count` actions, waiting up to `patience` for the other
    // threads to post them (fewer when they do not come in time). Nothing: every action posted, no wait.
    static void SetNextDrain(std::optional<std::size_t> count, std::chrono::milliseconds patience = {});
};

}  // namespace engine
