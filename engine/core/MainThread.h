#pragma once
// The only door into the main loop from other threads.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

class MainThread {
public:
    // Thread-safe; the action runs at the start of the next frame. `channel` names the thread the posts
    // come from, by default "main" on the main thread and "worker" on any other: each channel's run in
    // posting order, the main thread's first, then the others' by name.
    static void Post(std::function<void()> action, const char* channel = nullptr);
    // Called by the frame loop. Actions posted while draining wait for the next frame.
    static void Drain();
    static void Clear();

    // How many actions of each channel the last drain ran (a recording keeps them for each frame).
    using Counts = std::map<std::string, std::size_t>;
    static Counts lastDrained();
    // A replay's frame: the next drain runs exactly that many actions of each channel, the first posted of
    // each, waiting up to `patience` for the other threads to post them (fewer when they do not come in
    // time). Drains after it run every action posted, as before.
    static void SetNextDrain(Counts counts, std::chrono::milliseconds patience);
};

}  // namespace engine
