// The kinds of tween (values, shakes, paths) and the Tween calls that make them.
#include <algorithm>
#include <cmath>

#include "engine/core/ColorTarget.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenCore.h"

namespace engine {
namespace {

using detail::TweenCore;
using CorePtr = std::shared_ptr<TweenCore>;

// Float, Vec3 and Color share these names so that ValueTween can be written once. The Color
// versions treat alpha like the other channels and clamp nothing, as a difference may be negative.
float Plus(float a, float b) { return a + b; }
Vec3 Plus(Vec3 a, Vec3 b) { return a + b; }
Color Plus(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
float Minus(float a, float b) { return a - b; }
Vec3 Minus(Vec3 a, Vec3 b) { return a - b; }
Color Minus(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
float Times(float a, float s) { return a * s; }
Vec3 Times(Vec3 a, float s) { return a * s; }
Color Times(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
float Blend(float a, float b, float t) { return Mathf::Lerp(a, b, t); }
Vec3 Blend(Vec3 a, Vec3 b, float t) { return Lerp(a, b, t); }
Color Blend(Color a, Color b, float t) { return Lerp(a, b, t); }

template <class V>
class ValueTween final : public TweenCore {
public:
    std::function<V()> get;
    std::function<void(V)> set;
    // value is what the caller passed, a goal or an offset; Begin works out start and end from it.
    V value{}, start{}, end{};

    // The start is read here and not at creation, so changes made to the target before Begin
    // count. With relative set, a start of 3 and a value of 5 end at 8; otherwise the end is 5.
    void Begin() override {
        start = get();
        end = relative ? Plus(start, value) : value;
    }
    void Apply(double local, int loopIndex) override {
        float e = EasedRatio(local, loopIndex);
        V from = start, to = end;
        // Each incremental step moves both ends by the whole distance. From 2 to 5 with n = 2 the
        // shift is 6, so this loop runs from 8 to 11.
        if (int n = IncrementalSteps(loopIndex)) {
            V d = Times(Minus(end, start), static_cast<float>(n));
            from = Plus(from, d);
            to = Plus(to, d);
        }
        set(Blend(from, to, e));
    }
    void Release() override {
        TweenCore::Release();
        get = nullptr;
        set = nullptr;
    }
};

// Walks through a list of offsets around the value read at Begin. Neither relative nor the
// incremental steps are read here, so each loop shakes around the same start.
class ShakeTween final : public TweenCore {
public:
    std::function<Vec3()> get;
    std::function<void(Vec3)> set;
    std::vector<Vec3> offsets;  // the last one is zero: the shake ends where it began
    bool snapping = false;
    Vec3 start;

    void Begin() override { start = get(); }
    // The whole part of f picks the offset being approached and the rest is the blend towards it.
    // With n = 4 and an eased ratio of 0.625, f is 2.5, so the result lies halfway between
    // offsets[1] and offsets[2].
    void Apply(double local, int loopIndex) override {
        const int n = static_cast<int>(offsets.size());
        float f = EasedRatio(local, loopIndex) * static_cast<float>(n);
        f = std::clamp(f, 0.f, static_cast<float>(n));
        // At f == n the index would run past the list, so it stays at n - 1 and the blend factor
        // becomes 1. The list must not be empty, or the index would be -1; ShakeOffsets returns at
        // least two entries.
        int i = std::min(static_cast<int>(f), n - 1);
        Vec3 prev = i == 0 ? Vec3{} : offsets[i - 1];
        Vec3 p = start + Lerp(prev, offsets[i], f - static_cast<float>(i));
        // The sum is rounded, not the offset, so a snapped shake ends on the rounded start.
        if (snapping) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
        set(p);
    }
    void Release() override {
        TweenCore::Release();
        get = nullptr;
        set = nullptr;
    }
};

// Moves a transform along a path. Begin samples the path into a table of arc lengths, and Apply
// looks up the eased share of the total length in it, which keeps the speed nearly even across
// long and short segments.
class PathTween final : public TweenCore {
public:
    Transform* target = nullptr;
    PathSpace space = PathSpace::World;
    PathType type = PathType::CatmullRom;
    int resolution = 10;
    // input stays as given, while Begin rebuilds points from it with the current position in
    // front, so running Begin again does not add relative offsets twice.
    std::vector<Vec3> input, points;
    std::vector<float> cumulative;  // arc length at each sample

    Vec3 Read() const { return space == PathSpace::World ? target->position() : target->localPosition(); }
    void Write(Vec3 p) const {
        if (space == PathSpace::World)
            target->SetPosition(p);
        else
            target->SetLocalPosition(p);
    }

    // Relative points are offsets from the start, not from the point before. From x = 1, inputs of
    // 2 and 5 give 3 and 6.
    void Begin() override {
        const Vec3 s = Read();
        points.clear();
        points.push_back(s);
        for (Vec3 p : input) points.push_back(relative ? s + p : p);
        const int segs = static_cast<int>(points.size()) - 1;
        // A straight segment is measured exactly by one sample; a curved one is the sum of short
        // chords. At must use the same count to turn a sample index back into a segment.
        const int per = type == PathType::Linear ? 1 : resolution;
        cumulative.assign(1, 0.f);
        Vec3 last = s;
        for (int seg = 0; seg < segs; ++seg)
            for (int j = 1; j <= per; ++j) {
                Vec3 p = Eval(seg, static_cast<float>(j) / static_cast<float>(per));
                cumulative.push_back(cumulative.back() + Distance(last, p));
                last = p;
            }
    }

    // The ratio is clamped, so an ease that overshoots stops at the end of the path. Incremental
    // steps shift the path by the vector from its first to its last point, which is zero for a
    // closed path.
    void Apply(double local, int loopIndex) override {
        Vec3 p = At(Mathf::Clamp01(EasedRatio(local, loopIndex)));
        if (int n = IncrementalSteps(loopIndex)) p += (points.back() - points.front()) * static_cast<float>(n);
        Write(p);
    }

    void Release() override {
        TweenCore::Release();
        target = nullptr;
    }

private:
    // Needs at least two points. With points[0] at x = 1 and points[1] at x = 3, index -1 gives x
    // = -1.
    Vec3 Control(int i) const {
        const int last = static_cast<int>(points.size()) - 1;
        // Mirrored end controls keep the curve's direction at the ends along the first and last segment.
        if (i < 0) return points[0] * 2 - points[1];
        if (i > last) return points[last] * 2 - points[last - 1];
        return points[i];
    }
    // The Catmull-Rom polynomial yields a at u = 0 and b at u = 1, so neighbouring segments meet
    // in their shared point.
    Vec3 Eval(int seg, float u) const {
        const Vec3 a = points[seg], b = points[seg + 1];
        if (type == PathType::Linear) return Lerp(a, b, u);
        const Vec3 p0 = Control(seg - 1), p3 = Control(seg + 2);
        const float u2 = u * u, u3 = u2 * u;
        return (a * 2 + (b - p0) * u + (p0 * 2 - a * 5 + b * 4 - p3) * u2 + (a * 3 - p0 - b * 3 + p3) * u3) * 0.5f;
    }
    Vec3 At(float r) const {
        const int segs = static_cast<int>(points.size()) - 1;
        if (segs <= 0 || r <= 0) return points.front();
        if (r >= 1) return points.back();
        const float length = cumulative.back();
        if (length <= 0) return points.back();
        const float d = r * length;
        // upper_bound finds the first sample beyond d, so the one before it opens the span that
        // holds d. For lengths 0, 2, 6 and d = 3 it stops at 6, giving idx 1 and frac 0.25.
        auto it = std::upper_bound(cumulative.begin(), cumulative.end(), d);
        const int idx = std::clamp(static_cast<int>(it - cumulative.begin()) - 1, 0,
                                   static_cast<int>(cumulative.size()) - 2);
        const float span = cumulative[idx + 1] - cumulative[idx];
        const float frac = span > 0 ? (d - cumulative[idx]) / span : 0.f;
        const int per = type == PathType::Linear ? 1 : resolution;
        // With 10 samples per segment, idx 23 and frac 0.5 mean segment 2 at u = 0.35.
        const int seg = idx / per;
        return Eval(seg, (static_cast<float>(idx % per) + frac) / static_cast<float>(per));
    }
};

using CorePtr = std::shared_ptr<TweenCore>;

template <class V>
std::shared_ptr<ValueTween<V>> NewValue(std::function<V()> get, std::function<void(V)> set, V to,
                                                float duration) {
    auto c = std::make_shared<ValueTween<V>>();
    c->get = std::move(get);
    c->set = std::move(set);
    c->value = to;
    c->duration = std::max(0.f, duration);
    return c;
}

void LinkTo(TweenCore& c, Object* owner, const void* key) {
    c.link = Ref<Object>(owner);
    c.linked = owner != nullptr;
    c.key = key;
}

// The lambdas hold the raw pointer and do not keep the transform alive, so LinkTo records it as
// the tween's owner.
template <class V>
CorePtr TransformValue(Transform* tr, V (Transform::*get)() const, void (Transform::*set)(V), V to, float dur) {
    if (!tr) return nullptr;
    auto c = NewValue<V>([tr, get] { return (tr->*get)(); }, [tr, set](V v) { (tr->*set)(v); }, to, dur);
    LinkTo(*c, tr, detail::TweenKey(tr));
    return c;
}

// vibrato counts entries per second: 10 over 0.5 seconds gives 5 entries, four swings and the
// closing zero. The swings lie in x and y; z stays 0.
std::vector<Vec3> ShakeOffsets(float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    // The minimum of two keeps n - 1 above zero for the division in the fade, even with a duration
    // of 0.
    const int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    randomness = std::clamp(randomness, 0.f, 180.f);
    std::vector<Vec3> out;
    out.reserve(n);
    float angle = Random::Range(0.f, 360.f);
    for (int i = 0; i < n - 1; ++i) {
        // Each shake swings back across the rest point, turned by up to `randomness` degrees.
        if (i > 0) angle += 180 + Random::Range(-randomness, randomness);
        // With n = 5 the fade factors are 1, 0.75, 0.5 and 0.25, before the closing zero.
        const float s = fadeOut ? static_cast<float>(n - 1 - i) / static_cast<float>(n - 1) : 1.f;
        const float rad = angle * Mathf::Deg2Rad;
        out.push_back(Vec3{std::cos(rad) * strength.x, std::sin(rad) * strength.y, 0} * s);
    }
    out.push_back({});
    return out;
}

CorePtr Shake(Transform* tr, bool scale, float duration, Vec3 strength, int vibrato, float randomness,
              bool snapping, bool fadeOut) {
    if (!tr) return nullptr;
    auto c = std::make_shared<ShakeTween>();
    if (scale) {
        c->get = [tr] { return tr->localScale(); };
        c->set = [tr](Vec3 v) { tr->SetLocalScale(v); };
    } else {
        c->get = [tr] { return tr->localPosition(); };
        c->set = [tr](Vec3 v) { tr->SetLocalPosition(v); };
    }
    c->duration = std::max(0.f, duration);
    c->ease = Ease::Linear;
    c->snapping = snapping;
    // The random offsets are drawn once, here, so each loop of the tween repeats the same pattern.
    c->offsets = ShakeOffsets(c->duration, strength, vibrato, randomness, fadeOut);
    LinkTo(*c, tr, detail::TweenKey(tr));
    return c;
}

// With alphaOnly the setter reads the colour anew at each write, so changes made to red, green or
// blue in the meantime are kept, and only the alpha of `to` is used.
CorePtr ColorValue(ColorTarget* target, bool alphaOnly, Color to, float duration) {
    if (!target) return nullptr;
    CorePtr c;
    if (alphaOnly)
        c = NewValue<float>([target] { return target->GetColor().a; },
                            [target](float a) { target->SetColor(target->GetColor().WithAlpha(a)); }, to.a,
                            duration);
    else
        c = NewValue<Color>([target] { return target->GetColor(); }, [target](Color v) { target->SetColor(v); },
                            to, duration);
    // A target that is a scene object is watched; any other must outlive its tweens.
    LinkTo(*c, dynamic_cast<Object*>(target), detail::TweenKey(target));
    return c;
}

}  // namespace

Tween Tween::Move(Transform* t, Vec3 to, float d) {
    return Adopt(TransformValue<Vec3>(t, &Transform::position, &Transform::SetPosition, to, d));
}
Tween Tween::LocalMove(Transform* t, Vec3 to, float d) {
    return Adopt(TransformValue<Vec3>(t, &Transform::localPosition, &Transform::SetLocalPosition, to, d));
}
Tween Tween::Scale(Transform* t, Vec3 to, float d) {
    return Adopt(TransformValue<Vec3>(t, &Transform::localScale, &Transform::SetLocalScale, to, d));
}
Tween Tween::Scale(Transform* t, float to, float d) { return Scale(t, Vec3{to, to, to}, d); }
Tween Tween::Rotate(Transform* t, float to, float d) {
    return Adopt(TransformValue<float>(t, &Transform::rotationZ, &Transform::SetRotationZ, to, d));
}
Tween Tween::LocalRotate(Transform* t, float to, float d) {
    return Adopt(TransformValue<float>(t, &Transform::localRotationZ, &Transform::SetLocalRotationZ, to, d));
}

Tween Tween::ShakePosition(Transform* t, float d, Vec3 s, int vibrato, float randomness, bool snapping,
                           bool fadeOut) {
    return Adopt(Shake(t, false, d, s, vibrato, randomness, snapping, fadeOut));
}
Tween Tween::ShakePosition(Transform* t, float d, float s, int vibrato, float randomness, bool snapping,
                           bool fadeOut) {
    return ShakePosition(t, d, Vec3{s, s, 0}, vibrato, randomness, snapping, fadeOut);
}
Tween Tween::ShakeScale(Transform* t, float d, Vec3 s, int vibrato, float randomness, bool fadeOut) {
    return Adopt(Shake(t, true, d, s, vibrato, randomness, false, fadeOut));
}
Tween Tween::ShakeScale(Transform* t, float d, float s, int vibrato, float randomness, bool fadeOut) {
    return ShakeScale(t, d, Vec3{s, s, 0}, vibrato, randomness, fadeOut);
}

Tween Tween::Path(Transform* t, std::vector<Vec3> points, float d, PathType type, PathSpace space,
                  int resolution) {
    if (!t) return {};
    auto c = std::make_shared<PathTween>();
    c->target = t;
    c->space = space;
    c->type = type;
    c->resolution = std::max(1, resolution);
    // Both reserves read points.size(), so they must come before the vector is moved into input.
    // The extra entries are the start position and the leading 0 of the table.
    c->points.reserve(points.size() + 1);
    c->cumulative.reserve(points.size() * c->resolution + 1);
    c->input = std::move(points);
    c->duration = std::max(0.f, d);
    LinkTo(*c, t, detail::TweenKey(t));
    return Adopt(std::move(c));
}

Tween Tween::Fade(ColorTarget* t, float alpha, float d) { return Adopt(ColorValue(t, true, Color{0, 0, 0, alpha}, d)); }
Tween Tween::ColorTo(ColorTarget* t, Color to, float d) { return Adopt(ColorValue(t, false, to, d)); }

Tween Tween::To(std::function<float()> get, std::function<void(float)> set, float to, float d) {
    // ValueTween calls both functions without testing them, so an empty one is turned away here
    // with an empty Tween.
    if (!get || !set) return {};
    return Adopt(NewValue<float>(std::move(get), std::move(set), to, d));
}
Tween Tween::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float d) {
    if (!get || !set) return {};
    return Adopt(NewValue<Vec3>(std::move(get), std::move(set), to, d));
}
Tween Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color to, float d) {
    if (!get || !set) return {};
    return Adopt(NewValue<Color>(std::move(get), std::move(set), to, d));
}

}  // namespace engine
