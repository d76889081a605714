#pragma once
// Frame clock. Advanced once per frame by the loop; read by everything else.
namespace engine {

class Time {
public:
    static float deltaTime() { return delta_ * scale_; }
    static float unscaledDeltaTime() { return delta_; }
    static float time() { return time_; }
    static float unscaledTime() { return unscaledTime_; }
    static float timeScale() { return scale_; }
    static void SetTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    static int frameCount() { return frame_; }

    // Called by the frame loop at the start of each frame.
    static void BeginFrame(float unscaledDelta) {
        delta_ = unscaledDelta;
        time_ += unscaledDelta * scale_;
        unscaledTime_ += unscaledDelta;
        ++frame_;
    }
    static void Reset() { delta_ = 0, time_ = 0, unscaledTime_ = 0, scale_ = 1, frame_ = 0; }

private:
    static inline float delta_ = 0, time_ = 0, unscaledTime_ = 0, scale_ = 1;
    static inline int frame_ = 0;
};

}  // namespace engine
