#pragma once
// Named animations played on tracks (the game uses track 0), drawn procedurally on the player's object:
// a scale curve on its transform, alpha and tint curves on its colour target (its SpriteRenderer unless
// another is set), and sprite frames shown in turn. A player looks an animation up in its own list, then
// in the shared library (Define).
//
// Timing follows a skeletal-animation runtime: Update advances by the scaled frame time (times
// timeScale); Complete is raised at the end of every loop of a looping entry and once at the end of a
// non-looping one, which then holds its last pose until cleared or replaced. Setting the animation that
// is already playing (same name, not yet complete) keeps it running where it is.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

struct AnimKey {
    float time;
    float value;
};
struct ColorKey {
    float time;
    Color value;
};

struct Animation {
    std::string name;
    float duration = 1;
    std::vector<AnimKey> scale;     // multiplies the scale the object had when the track started
    std::vector<AnimKey> alpha;     // the target's alpha
    std::vector<ColorKey> tint;     // the target's rgb (alpha from `alpha` when that is set)
    std::vector<SpritePtr> frames;  // evenly over the duration

    // Curves sampled linearly between keys, held before the first and after the last.
    static float Sample(const std::vector<AnimKey>& keys, float t);
    static Color Sample(const std::vector<ColorKey>& keys, float t);

    // A swell from `from` to `peak` and back.
    static Animation Pulse(std::string name, float duration, float from = 1, float peak = 1.15f);
    // A white-hot flash of `color` settling back to white.
    static Animation Flash(std::string name, float duration, Color color);
    static Animation FadeIn(std::string name, float duration);
    static Animation FadeOut(std::string name, float duration);
    // A ring that widens and fades (tap feedback), as `frameCount` procedural frames of `pixels` size.
    static Animation Ripple(std::string name, float duration, Color color, int pixels = 96, int frameCount = 8);
    static Animation Frames(std::string name, std::vector<SpritePtr> frames, float fps);
};

struct TrackEntry {
    int trackIndex = 0;
    std::string name;
    bool loop = false;
    float time = 0;  // seconds into the current loop
    float duration = 0;
    int completedLoops = 0;
    bool complete = false;  // a non-looping entry that reached its end
};

class AnimPlayer : public Component {
public:
    // Played on the first frame (Start) when set.
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1;

    void AddAnimation(Animation animation);
    const Animation* FindAnimation(const std::string& name) const;
    static void Define(Animation animation);  // shared by every player; replaces one of the same name
    static void ClearLibrary();

    // Null (and nothing changes) for an unknown name.
    const TrackEntry* SetAnimation(int trackIndex, const std::string& name, bool loop);
    const TrackEntry* GetCurrent(int trackIndex) const;
    // Removes the entry and puts the object back as it was before the track started.
    void ClearTrack(int trackIndex);
    void ClearTracks();
    void Advance(float seconds);

    Event<const TrackEntry&> Complete;

    void SetColorTarget(ColorTarget* target) { target_ = target; }
    // How a frame reaches the graphic; by default the SpriteRenderer on the object.
    void SetFrameSink(std::function<void(const SpritePtr&)> sink) { frameSink_ = std::move(sink); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    struct Track {
        TrackEntry entry;
        std::shared_ptr<const Animation> animation;
    };
    struct Base {
        Vec3 scale;
        Color color;
        SpritePtr sprite;
    };
    void Pose(const Track& t);
    void CaptureBase();
    void RestoreBase();

    std::shared_ptr<const Animation> Lookup(const std::string& name) const;

    std::vector<std::shared_ptr<const Animation>> animations_;
    std::vector<std::optional<Track>> tracks_;
    std::optional<Base> base_;
    ColorTarget* target_ = nullptr;
    std::function<void(const SpritePtr&)> frameSink_;
};

}  // namespace engine
