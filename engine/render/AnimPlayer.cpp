/*
 * Plays keyed scale, alpha, tint and sprite-frame animations on an object. SetAnimation looks the
 * name up, records the object's unposed look as the base, fills the track and poses it at time 0.
 * Update then feeds frame time to Advance, which moves running tracks on, poses them and raises
 * Complete. Pose works from the base, so a base must exist while a track is set; it is put back
 * and dropped once the last track goes. Running tracks are posed in rising index order, so a
 * higher one overrides a lower one on a property both drive.
 */
#include "engine/render/AnimPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
// Built on the first call, so it exists whenever another function here needs it.
std::vector<std::shared_ptr<const Animation>>& Library() {
    static std::vector<std::shared_ptr<const Animation>> lib;
    return lib;
}

// Keys must be in rising time order: the walk stops at the first key at or after t and blends from
// the one before. Keys {0, 1} and {0.2, 2} at t = 0.05 give k = 0.25 and the value 1.25. Two keys
// at the same time make a step: t on that time gives the first one's value, later times start from
// the second. Without keys the fallback comes back.
template <class K, class V, class Lerp>
V SampleKeys(const std::vector<K>& keys, float t, V fallback, Lerp lerp) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float k = span > 0 ? (t - keys[i - 1].time) / span : 1;
            return lerp(keys[i - 1].value, keys[i].value, k);
        }
    }
    return keys.back().value;
}

// Swaps in a new object instead of changing the old one, so a track that still holds the old
// animation plays it to its end unchanged.
void Replace(std::vector<std::shared_ptr<const Animation>>& list, Animation a) {
    auto made = std::make_shared<const Animation>(std::move(a));
    for (auto& p : list) {
        if (p->name == made->name) {
            p = made;
            return;
        }
    }
    list.push_back(std::move(made));
}
}  // namespace

float Animation::Sample(const std::vector<AnimKey>& keys, float t) {
    return SampleKeys(keys, t, 1.f, [](float a, float b, float k) { return Mathf::Lerp(a, b, k); });
}

Color Animation::Sample(const std::vector<ColorKey>& keys, float t) {
    return SampleKeys(keys, t, Color::white(), [](Color a, Color b, float k) { return Lerp(a, b, k); });
}

Animation Animation::Pulse(std::string name, float duration, float from, float peak) {
    Animation a;
    a.name = std::move(name);
    a.duration = duration;
    // The peak sits at 40 % of the duration: 0.5 s swells for 0.2 s and settles over 0.3 s.
    a.scale = {{0, from}, {duration * 0.4f, peak}, {duration, from}};
    return a;
}

Animation Animation::Flash(std::string name, float duration, Color color) {
    Animation a;
    a.name = std::move(name);
    a.duration = duration;
    a.tint = {{0, Color::white()}, {duration * 0.25f, color}, {duration, Color::white()}};
    return a;
}

Animation Animation::FadeIn(std::string name, float duration) {
    Animation a;
    a.name = std::move(name);
    a.duration = duration;
    a.alpha = {{0, 0}, {duration, 1}};
    return a;
}

Animation Animation::FadeOut(std::string name, float duration) {
    Animation a;
    a.name = std::move(name);
    a.duration = duration;
    a.alpha = {{0, 1}, {duration, 0}};
    return a;
}

// Draws the ring frame by frame. With 96 pixels and 8 frames, c is 47.5, the radius grows from
// about 16.3 to 47.5 and the width shrinks from about 7.1 to 3.1. The fade falls with the square
// of k and reaches 0 in the last frame, which is therefore fully clear.
Animation Animation::Ripple(std::string name, float duration, Color color, int pixels, int frameCount) {
    std::vector<SpritePtr> frames;
    const float c = (pixels - 1) / 2.f;
    for (int f = 0; f < frameCount; ++f) {
        const float k = (f + 1) / static_cast<float>(frameCount);
        const float radius = c * (0.25f + 0.75f * k);
        const float width = std::max(1.5f, pixels * 0.08f * (1 - 0.6f * k));
        const float fade = 1 - k * k;
        PixelImage img{pixels, pixels, std::vector<std::uint8_t>(static_cast<std::size_t>(pixels) * pixels * 4, 0)};
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x) {
                const float d = std::hypot(x - c, y - c);
                // Full cover up to half a pixel inside the ring's edge, none from half a pixel
                // outside it, so the edge is smooth.
                const float cover = Mathf::Clamp01(width / 2 + 0.5f - std::fabs(d - radius));
                std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * pixels + x) * 4];
                const Color32 c32 = Color32::From(color.WithAlpha(color.a * cover * fade));
                p[0] = c32.r, p[1] = c32.g, p[2] = c32.b, p[3] = c32.a;
            }
        }
        frames.push_back(Sprite::FromTexture(name + "_" + std::to_string(f), Texture::Create(std::move(img))));
    }
    // The name may be moved only now, since the loop builds the sprite names from it. Frames turns
    // the rate back into the duration: 8 frames in 0.4 s are 20 a second, and 8 / 20 is 0.4 again.
    Animation a = Frames(std::move(name), std::move(frames), frameCount / duration);
    a.scale = {{0, 0.9f}, {duration, 1.1f}};
    return a;
}

Animation Animation::Frames(std::string name, std::vector<SpritePtr> frames, float fps) {
    Animation a;
    a.name = std::move(name);
    // A rate of zero or less gives duration 0, which Advance ends at once and Pose shows as the
    // last frame.
    a.duration = fps > 0 ? static_cast<float>(frames.size()) / fps : 0;
    a.frames = std::move(frames);
    return a;
}

void AnimPlayer::AddAnimation(Animation animation) { Replace(animations_, std::move(animation)); }

void AnimPlayer::Define(Animation animation) {
    static const ResetHook hook{[] { Library().clear(); }};
    Replace(Library(), std::move(animation));
}

void AnimPlayer::ClearLibrary() { Library().clear(); }

// The player's own list hides a library animation of the same name. The shared pointer lets a
// track keep its animation after the list has replaced or dropped it.
std::shared_ptr<const Animation> AnimPlayer::Lookup(const std::string& name) const {
    for (auto& a : animations_)
        if (a->name == name) return a;
    for (auto& a : Library())
        if (a->name == name) return a;
    return nullptr;
}

// The bare pointer owns nothing: it holds good only while a list or a track still keeps that
// animation, so don't store it across a redefinition.
const Animation* AnimPlayer::FindAnimation(const std::string& name) const { return Lookup(name).get(); }

void AnimPlayer::Awake() {
    if (!target_) target_ = GetComponent<SpriteRenderer>();
}

void AnimPlayer::Start() {
    if (!startingAnimation.empty()) SetAnimation(0, startingAnimation, startingLoop);
}

void AnimPlayer::Update() { Advance(Time::deltaTime() * timeScale); }

// The returned pointer leads into tracks_, so growing, replacing or clearing tracks can end its
// use.
const TrackEntry* AnimPlayer::SetAnimation(int trackIndex, const std::string& name, bool loop) {
    if (trackIndex < 0) return nullptr;
    auto animation = Lookup(name);
    if (!animation) return nullptr;
    if (tracks_.size() <= static_cast<std::size_t>(trackIndex)) tracks_.resize(trackIndex + 1);
    auto& slot = tracks_[trackIndex];
    // Asking again for the running animation changes just its loop flag; time and loop count go
    // on, and a newer definition of the name is not picked up.
    if (slot && slot->entry.name == name && !slot->entry.complete) {
        slot->entry.loop = loop;
        return &slot->entry;
    }
    // Not taken again while a base exists: the object may already be posed, and that pose would
    // become the new base.
    if (!base_) CaptureBase();
    Track t;
    t.animation = std::move(animation);
    t.entry.trackIndex = trackIndex;
    t.entry.name = name;
    t.entry.loop = loop;
    t.entry.duration = t.animation->duration;
    slot = std::move(t);
    Pose(*slot);
    return &slot->entry;
}

const TrackEntry* AnimPlayer::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size() || !tracks_[trackIndex])
        return nullptr;
    return &tracks_[trackIndex]->entry;
}

// While another track remains, the base stays and the object is not put back yet.
void AnimPlayer::ClearTrack(int trackIndex) {
    if (!GetCurrent(trackIndex)) return;
    tracks_[trackIndex].reset();
    if (std::none_of(tracks_.begin(), tracks_.end(), [](auto& t) { return t.has_value(); })) RestoreBase();
}

void AnimPlayer::ClearTracks() {
    tracks_.clear();
    RestoreBase();
}

// Negative time counts as zero. Entries that are complete are skipped, so they hold their pose
// without being written again.
void AnimPlayer::Advance(float seconds) {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        if (!tracks_[i] || tracks_[i]->entry.complete) continue;
        TrackEntry& e = tracks_[i]->entry;
        e.time += std::max(0.f, seconds);
        int ends = 0;
        // Without this case a looping entry of no length would never leave the loop below. It
        // counts as one end for every Advance while it loops.
        if (e.duration <= 0) {
            ends = 1;
            e.time = 0;
        } else if (e.loop) {
            // One long step can cover several loops: duration 0.5 and time 1.2 leave 0.2 and two
            // ends, with one pose but a Complete for each end.
            while (e.time >= e.duration) {
                e.time -= e.duration;
                ++ends;
            }
        } else if (e.time >= e.duration) {
            e.time = e.duration;
            ends = 1;
        }
        // Set before Complete is raised, so a handler that sets the same name again starts it
        // afresh instead of hitting the keep-running case.
        if (!e.loop && ends) e.complete = true;
        Pose(*tracks_[i]);
        for (int k = 0; k < ends; ++k) {
            ++e.completedLoops;
            TrackEntry copy = e;  // handlers may replace or clear the track
            Complete(copy);
            if (!tracks_[i] || tracks_[i]->entry.name != copy.name) break;
        }
    }
}

void AnimPlayer::CaptureBase() {
    Base b;
    b.scale = transform()->localScale();
    b.color = target_ ? target_->GetColor() : Color::white();
    if (auto* sr = GetComponent<SpriteRenderer>()) b.sprite = sr->sprite();
    base_ = b;
}

// Dropping the base at the end makes the next SetAnimation capture the object anew, and a second
// call does nothing. With a frame sink the sprite is left alone.
void AnimPlayer::RestoreBase() {
    if (!base_) return;
    transform()->SetLocalScale(base_->scale);
    if (target_) target_->SetColor(base_->color);
    if (!frameSink_)
        if (auto* sr = GetComponent<SpriteRenderer>()) sr->SetSprite(base_->sprite);
    base_.reset();
}

// Multiplies the base, not the current value, so repeated poses don't pile up: base alpha 0.5 with
// a curve at 0.5 gives 0.25 every time. An empty curve leaves its property alone, except that a
// tint by itself also writes the base alpha.
void AnimPlayer::Pose(const Track& t) {
    const Animation& a = *t.animation;
    const float time = t.entry.time;
    if (!a.scale.empty()) transform()->SetLocalScale(base_->scale * Animation::Sample(a.scale, time));
    if (target_ && (!a.alpha.empty() || !a.tint.empty())) {
        Color c = base_->color;
        if (!a.tint.empty()) {
            Color tint = Animation::Sample(a.tint, time);
            c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a};
        }
        if (!a.alpha.empty()) c.a = base_->color.a * Animation::Sample(a.alpha, time);
        target_->SetColor(c);
    }
    if (!a.frames.empty()) {
        const float k = a.duration > 0 ? time / a.duration : 1;
        const auto n = a.frames.size();
        // With 8 frames, half the duration gives index 4; the very end would give 8 and is held at
        // 7.
        const auto idx = std::min(n - 1, static_cast<std::size_t>(k * static_cast<float>(n)));
        if (frameSink_)
            frameSink_(a.frames[idx]);
        else if (auto* sr = GetComponent<SpriteRenderer>())
            sr->SetSprite(a.frames[idx]);
    }
}

}  // namespace engine
