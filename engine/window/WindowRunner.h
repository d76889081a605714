#pragma once
// The real-time frame loop for a window: device events are pumped in the input phase, Time gets the
// real frame delta (a long stall counts as at most kMaxDelta), the render phase draws and presents.
// Frames are paced by vsync where the backend has it, and never run faster than the application's frame
// rate (engine/core/Application.h).
namespace engine {

class WindowRunner {
public:
    static constexpr float kMaxDelta = 1.f / 3.f;
    // Seconds between frames at the application's frame rate.
    static double FrameInterval();
    // Runs until the loop quits, or `frames` frames when that is not negative; the quit broadcast
    // (saves) runs either way before returning. `fixedStep`: every frame is given 1/60 s whatever it took,
    // paced as usual (recordings and replays, so that a frame's outcome never depends on the machine).
    static void Run(int frames = -1, bool fixedStep = false);
    // The delta a frame is given for a measured interval.
    static float ClampDelta(double seconds) { return seconds < 0 ? 0.f : seconds > kMaxDelta ? kMaxDelta : static_cast<float>(seconds); }
};

}  // namespace engine
