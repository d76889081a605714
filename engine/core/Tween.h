#pragma once
// Tweens: values driven over time by an easing curve, and sequences of them.
//
//   Tween::Move(tr, {1, 2, 0}, 0.3f).SetEase(Ease::OutQuad).OnComplete([] { ... });
//   auto seq = Tween::Sequence();
//   seq.Append(Tween::Scale(tr, 1.5f, 0.15f)).Join(Tween::Fade(img, 0, 0.15f)).AppendInterval(0.2f)
//      .AppendCallback([] { ... });
//
// Timing: a tween starts playing by itself. It is advanced once per frame by the loop (after routines,
// before LateUpdate) by the frame's scaled or, with SetUpdate(true), unscaled time, including the frame in
// which it was made when that happens before the tweens' turn. Its start value is read in the first update
// after its delay, so a relative move starts where the object is then. A tween made inside a tween callback
// waits for the next frame. Time overshooting the end of a step is carried into the next one, so a 1 s
// tween at 0.25 s frames ends on exactly its 4th update.
//
// Settings are read when a tween is put into a sequence, and a sequence is fixed once it has started;
// tweens inside a sequence are driven by it and ignore control calls of their own.
//
// A tween's target is held weakly: when the object behind it is destroyed, the tween is killed silently
// (no callbacks) at its next update. Handles stay valid after the tween is gone and then read inactive;
// every call on a dead or empty handle does nothing.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Easing.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
class Transform;
class ColorTarget;

enum class LoopType { Restart, Yoyo, Incremental };
enum class PathType { Linear, CatmullRom };
enum class PathSpace { World, Local };

namespace detail {
class TweenCore;
// The identity tweens are grouped by for KillTarget and friends: the address of the whole object, so that
// a component and any of its interfaces name the same target.
template <class T>
const void* TweenKey(const T* p) {
    if constexpr (std::is_polymorphic_v<T>)
        return p ? dynamic_cast<const void*>(p) : nullptr;
    else
        return p;
}
}  // namespace detail

class Tween {
public:
    Tween() = default;  // an empty handle: inactive

    // --- Transforms. Moves and rotations in world space unless the name says Local. Angles are degrees,
    //     interpolated as given (350 to 10 turns back through 180).
    static Tween Move(Transform* target, Vec3 to, float duration);
    static Tween LocalMove(Transform* target, Vec3 to, float duration);
    static Tween Scale(Transform* target, Vec3 to, float duration);
    static Tween Scale(Transform* target, float to, float duration);  // uniform in x, y and z
    static Tween Rotate(Transform* target, float toDegreesZ, float duration);
    static Tween LocalRotate(Transform* target, float toDegreesZ, float duration);
    // Shakes displace the local position (or the scale) in the xy plane and end exactly where they began.
    // `vibrato`: shakes per second; `randomness`: degrees (0 to 180) by which each shake's direction may
    // deviate from the reverse of the previous one; `fadeOut`: the strength falls to zero over the tween.
    // Shake tweens default to Ease::Linear. Directions come from engine::Random when the tween is made.
    static Tween ShakePosition(Transform* target, float duration, Vec3 strength, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform* target, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true);
    static Tween ShakeScale(Transform* target, float duration, Vec3 strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    static Tween ShakeScale(Transform* target, float duration, float strength = 1, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    // Through `points` from the position at the start, at constant speed. `resolution`: samples per
    // segment used to measure a curved path. With SetRelative the points are offsets from the start.
    static Tween Path(Transform* target, std::vector<Vec3> points, float duration,
                      PathType type = PathType::CatmullRom, PathSpace space = PathSpace::World,
                      int resolution = 10);

    // --- Colours. Fade changes only the alpha. A target that is a component is watched like a transform;
    //     any other must outlive its tweens or be tied to an owner with SetLink.
    static Tween Fade(ColorTarget* target, float toAlpha, float duration);
    static Tween ColorTo(ColorTarget* target, Color to, float duration);

    // --- Plain values through a getter and a setter. Use SetLink so the tween dies with its owner.
    static Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    static Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
    static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);

    // --- An empty sequence; fill it with the sequence calls below.
    static Tween Sequence();

    // --- Every top-level tween (sequences included) whose target is `target`: the Transform or colour
    //     target it was made on, or what SetTarget named. Tweens inside sequences are left to them.
    //     Return how many.
    template <class T>
    static int KillTarget(const T* target, bool complete = false) {
        return KillKey(detail::TweenKey(target), complete);
    }
    template <class T>
    static int RewindTarget(const T* target) {
        return ForKey(detail::TweenKey(target), &Tween::Rewind);
    }
    template <class T>
    static int CompleteTarget(const T* target) {
        return ForKey(detail::TweenKey(target), &Tween::Complete);
    }
    template <class T>
    static int PauseTarget(const T* target) {
        return ForKey(detail::TweenKey(target), &Tween::Pause);
    }
    template <class T>
    static int PlayTarget(const T* target) {
        return ForKey(detail::TweenKey(target), &Tween::Play);
    }
    static void KillAll(bool complete = false);
    static int ActiveCount();  // live top-level tweens (tests, diagnostics)

    // Advances every tween by one frame. The loop calls it.
    static void Tick();

    // --- Settings (fluent).
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    Tween& SetEase(Ease ease);  // default OutQuad; Linear for sequences and shakes
    Tween& SetUpdate(bool unscaled);
    Tween& SetRelative(bool relative = true);  // end = start + value
    Tween& SetAutoKill(bool autoKill);          // default true: killed once complete
    // Target used by KillTarget and friends. Set for the built-in kinds; free for sequences and To.
    template <class T>
    Tween& SetTarget(const T* target) {
        return SetTargetKey(detail::TweenKey(target));
    }
    // Kills the tween silently at its next update once `owner` is destroyed.
    Tween& SetLink(Object* owner);

    Tween& OnStart(std::function<void()> fn);         // the first time it begins, after the delay
    Tween& OnPlay(std::function<void()> fn);          // each time it starts playing (start, Play, Restart)
    Tween& OnUpdate(std::function<void()> fn);        // after each update that moved it
    Tween& OnStepComplete(std::function<void()> fn);  // at the end of every loop
    Tween& OnComplete(std::function<void()> fn);      // once, at the end of the last loop
    Tween& OnKill(std::function<void()> fn);          // when it is killed (not for a destroyed target)

    // --- Sequence building; only before the sequence starts. A tween added here leaves the top level.
    Tween& Append(Tween tween);
    Tween& Join(Tween tween);  // at the start of the last appended (or joined) item
    Tween& Insert(float atSeconds, Tween tween);
    Tween& Prepend(Tween tween);  // everything else moves back by its duration
    Tween& AppendInterval(float seconds);
    Tween& PrependInterval(float seconds);
    Tween& AppendCallback(std::function<void()> fn);
    Tween& InsertCallback(float atSeconds, std::function<void()> fn);

    // --- Control.
    // complete = true jumps to the end first (end values and OnComplete), unless it loops forever.
    void Kill(bool complete = false);
    void Complete();  // to the end of the last loop; nothing for infinite loops
    void Rewind();    // back to the start values (when it had begun), paused
    void Restart();   // back to the start values and plays again from before its delay
    void Pause();
    void Play();

    bool IsActive() const;   // not killed
    bool IsPlaying() const;  // active, not paused and not complete
    bool IsComplete() const;
    float Duration(bool includeLoops = true) const;  // without the delay; -1 for infinite loops
    float Elapsed(bool includeLoops = true) const;   // position, without the delay
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& o) const { return core_ == o.core_; }

private:
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    static Tween Adopt(std::shared_ptr<detail::TweenCore> core);
    static int KillKey(const void* key, bool complete);
    static int ForKey(const void* key, void (Tween::*action)());
    Tween& SetTargetKey(const void* key);
    detail::TweenCore* Controllable() const;  // null for empty, dead or nested tweens

    std::shared_ptr<detail::TweenCore> core_;
};

}  // namespace engine
