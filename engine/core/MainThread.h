#pragma once
// The only door into the main loop from other threads.
#include <functional>

namespace engine {

class MainThread {
public:
    // Thread-safe; the action runs at the start of the next frame, in posting order.
    static void Post(std::function<void()> action);
    // Called by the frame loop. Actions posted while draining wait for the next frame.
    static void Drain();
    static void Clear();
};

}  // namespace engine
