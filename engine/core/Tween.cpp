#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/ColorTarget.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace detail {
namespace {

// Positions are kept in double so that many small frames add up to the exact end; what is left within
// this margin of an end counts as the end.
constexpr double kEps = 1e-6;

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

}  // namespace

class TweenManager;

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    float duration = 0, delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false, relative = false, autoKill = true;
    const void* key = nullptr;
    Ref<Object> link;
    bool linked = false;
    std::function<void()> onStart, onPlay, onUpdate, onStep, onComplete, onKill;

    // State.
    TweenCore* parent = nullptr;  // the sequence that drives it
    bool killed = false, playing = true, begun = false, complete = false, playPending = true;
    double delayLeft = 0;
    double pos = 0;  // seconds from the start of the first loop
    int loop = 0;    // index of the current loop
    // Bumped by every outside jump (kill, rewind, restart, complete): a walk that sees it change after a
    // callback stops, because the callback already put the tween somewhere else.
    std::uint32_t gen = 0;

    bool Alive() const { return !linked || link; }
    double Total() const {
        if (duration <= 0) return 0;
        return loops < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(duration) * loops;
    }
    double Full() const { return delay + Total(); }
    bool Finite() const { return loops >= 0 || duration <= 0; }

    virtual bool IsSequence() const { return false; }
    virtual void Begin() {}                           // reads the start values
    virtual void Apply(double local, int loopIndex) = 0;  // writes the values at `local` seconds into a loop
    virtual void RewindValues() {
        if (begun) Apply(0, 0);
    }
    virtual void KillChildren() {}
    virtual void Release() {
        onStart = onPlay = onUpdate = onStep = onComplete = onKill = nullptr;
    }

    void Fire(std::function<void()>& slot);

    // Moves to `t` seconds from the start. Returns true when this call reached the end (OnComplete ran).
    bool GotoPos(double t) {
        std::uint32_t g = gen;
        if (!begun) {
            begun = true;
            Begin();
            Fire(onStart);
            if (killed || gen != g) return false;
        }
        const double total = Total();
        if (Finite() && t >= total - kEps) t = total;
        if (t < 0) t = 0;
        int k;
        double local;
        Split(t, k, local);
        if (k > loop) {
            Apply(duration, loop);  // finish the loop being left
            if (killed || gen != g) return false;
            for (int i = loop; i < k; ++i) {
                Fire(onStep);
                if (killed || gen != g) return false;
            }
        }
        loop = k;
        pos = t;
        Apply(local, k);
        if (killed || gen != g) return false;
        Fire(onUpdate);
        if (killed || gen != g) return false;
        const bool wasComplete = complete;
        complete = Finite() && t >= total;
        if (!complete || wasComplete) return false;
        Fire(onStep);
        if (killed || gen != g) return true;
        Fire(onComplete);
        return true;
    }

    // Back to the start of the first loop without callbacks.
    void RewindState() {
        ++gen;
        RewindValues();
        pos = 0;
        loop = 0;
        complete = false;
        delayLeft = delay;
    }

    void Kill(bool fireCallbacks);
    void CompleteNow();
    void Advance(double dt);

    // Driven by a sequence: `t` seconds from the child's own start, its delay already taken off.
    void GotoChild(double t) {
        if (killed) return;
        if (!Alive()) {
            killed = true;
            KillChildren();
            return;
        }
        GotoPos(t);
    }

protected:
    float Ratio(double local, int loopIndex) const {
        float r = duration > 0 ? static_cast<float>(local / duration) : 1.f;
        if (loopType == LoopType::Yoyo && (loopIndex & 1)) r = 1 - r;
        return r;
    }
    float EasedRatio(double local, int loopIndex) const { return Evaluate(ease, Ratio(local, loopIndex)); }
    int IncrementalSteps(int loopIndex) const { return loopType == LoopType::Incremental ? loopIndex : 0; }

private:
    void Split(double t, int& k, double& local) const {
        if (duration <= 0) {
            k = loops > 0 ? loops - 1 : 0;
            local = 0;
            return;
        }
        if (Finite() && t >= Total()) {
            k = loops - 1;
            local = duration;
            return;
        }
        double f = std::floor(t / duration);
        k = static_cast<int>(f);
        local = t - f * duration;
        if (local < 0) local = 0;
    }
};

class TweenManager {
public:
    static TweenManager& Get() {
        static TweenManager m;
        return m;
    }

    void Add(std::shared_ptr<TweenCore> c) { pending_.push_back(std::move(c)); }
    void MarkDirty() { dirty_ = true; }
    bool busy() const { return depth_ > 0; }

    struct Busy {
        Busy() { ++Get().depth_; }
        ~Busy() {
            if (--Get().depth_ == 0) Get().Compact();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

    void Tick() {
        Busy busy;
        if (!pending_.empty()) {
            for (auto& p : pending_) active_.push_back(std::move(p));
            pending_.clear();
            dirty_ = true;  // some may already be dead or nested
        }
        const double scaled = Time::deltaTime(), real = Time::unscaledDeltaTime();
        // Tweens made from here on wait in pending_, so this walk never sees the vector move.
        for (std::size_t i = 0, n = active_.size(); i < n; ++i) {
            TweenCore* c = active_[i].get();
            if (c->killed || c->parent) continue;
            if (!c->Alive()) {
                c->Kill(false);
                continue;
            }
            if (!c->playing || c->complete) continue;
            const double dt = c->unscaled ? real : scaled;
            if (dt > 0) c->Advance(dt);
        }
    }

    // Every top-level tween alive now, as handles (safe to act on while callbacks add or kill tweens).
    template <class F>
    void EachTopLevel(F&& f) {
        Busy busy;
        std::vector<std::shared_ptr<TweenCore>> all;
        all.reserve(active_.size() + pending_.size());
        for (auto& c : active_)
            if (!c->killed && !c->parent) all.push_back(c);
        for (auto& c : pending_)
            if (!c->killed && !c->parent) all.push_back(c);
        for (auto& c : all)
            if (!c->killed && !c->parent) f(c);
    }

    int Count() const {
        int n = 0;
        for (auto* list : {&active_, &pending_})
            for (auto& c : *list) n += !c->killed && !c->parent;
        return n;
    }

    // World reset: everything dies without callbacks, which could reach objects already gone.
    void Clear() {
        for (auto* list : {&active_, &pending_})
            for (auto& c : *list) {
                c->killed = true;
                c->playing = false;
                ++c->gen;
                c->KillChildren();
            }
        dirty_ = true;
        if (depth_ == 0) Compact();
    }

private:
    TweenManager() {
        static const ResetHook hook{[] { Get().Clear(); }};
    }

    void Compact() {
        if (!dirty_) return;
        dirty_ = false;
        auto drop = [](const std::shared_ptr<TweenCore>& c) {
            if (c->killed) {
                c->Release();
                return true;
            }
            return c->parent != nullptr;
        };
        std::erase_if(active_, drop);
        std::erase_if(pending_, drop);
    }

    std::vector<std::shared_ptr<TweenCore>> active_, pending_;
    int depth_ = 0;
    bool dirty_ = false;
};

// Callbacks run from a local so that one may replace or clear its own slot; the slot is put back only when
// the callback left it empty.
void TweenCore::Fire(std::function<void()>& slot) {
    if (!slot) return;
    TweenManager::Busy busy;
    std::function<void()> fn = std::move(slot);
    slot = nullptr;
    fn();
    if (!slot && !killed) slot = std::move(fn);
}

void TweenCore::Kill(bool fireCallbacks) {
    if (killed) return;
    killed = true;
    playing = false;
    ++gen;
    KillChildren();
    TweenManager::Get().MarkDirty();
    if (fireCallbacks) {
        // The rest of its callbacks go when the manager drops it, never while one may be running.
        std::function<void()> fn = std::move(onKill);
        onKill = nullptr;
        if (fn) {
            TweenManager::Busy busy;
            fn();
        }
    }
}

void TweenCore::CompleteNow() {
    if (killed || complete || !Finite()) return;
    if (!Alive()) {
        Kill(false);
        return;
    }
    ++gen;
    delayLeft = 0;
    playPending = false;
    TweenManager::Busy busy;
    bool reached = GotoPos(Total());
    if (reached && !killed && autoKill && (complete || !playing)) Kill(true);
}

void TweenCore::Advance(double dt) {
    std::uint32_t g = gen;
    if (delayLeft > 0) {
        delayLeft -= dt;
        if (delayLeft > kEps) return;
        dt = std::max(0.0, -delayLeft);
        delayLeft = 0;
    }
    if (playPending) {
        playPending = false;
        Fire(onPlay);
        if (killed || gen != g || !playing) return;
    }
    bool reached = GotoPos(pos + dt);
    // A tween restarted from its own OnComplete plays on; one rewound there is done with.
    if (reached && !killed && autoKill && (complete || !playing)) Kill(true);
}

namespace {

template <class V>
class ValueTween final : public TweenCore {
public:
    std::function<V()> get;
    std::function<void(V)> set;
    V value{}, start{}, end{};

    void Begin() override {
        start = get();
        end = relative ? Plus(start, value) : value;
    }
    void Apply(double local, int loopIndex) override {
        float e = EasedRatio(local, loopIndex);
        V from = start, to = end;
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

class ShakeTween final : public TweenCore {
public:
    std::function<Vec3()> get;
    std::function<void(Vec3)> set;
    std::vector<Vec3> offsets;  // the last one is zero: the shake ends where it began
    bool snapping = false;
    Vec3 start;

    void Begin() override { start = get(); }
    void Apply(double local, int loopIndex) override {
        const int n = static_cast<int>(offsets.size());
        float f = EasedRatio(local, loopIndex) * static_cast<float>(n);
        f = std::clamp(f, 0.f, static_cast<float>(n));
        int i = std::min(static_cast<int>(f), n - 1);
        Vec3 prev = i == 0 ? Vec3{} : offsets[i - 1];
        Vec3 p = start + Lerp(prev, offsets[i], f - static_cast<float>(i));
        if (snapping) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
        set(p);
    }
    void Release() override {
        TweenCore::Release();
        get = nullptr;
        set = nullptr;
    }
};

class PathTween final : public TweenCore {
public:
    Transform* target = nullptr;
    PathSpace space = PathSpace::World;
    PathType type = PathType::CatmullRom;
    int resolution = 10;
    std::vector<Vec3> input, points;
    std::vector<float> cumulative;  // arc length at each sample

    Vec3 Read() const { return space == PathSpace::World ? target->position() : target->localPosition(); }
    void Write(Vec3 p) const {
        if (space == PathSpace::World)
            target->SetPosition(p);
        else
            target->SetLocalPosition(p);
    }

    void Begin() override {
        const Vec3 s = Read();
        points.clear();
        points.push_back(s);
        for (Vec3 p : input) points.push_back(relative ? s + p : p);
        const int segs = static_cast<int>(points.size()) - 1;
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
    Vec3 Control(int i) const {
        const int last = static_cast<int>(points.size()) - 1;
        // Mirrored end controls keep the curve's direction at the ends along the first and last segment.
        if (i < 0) return points[0] * 2 - points[1];
        if (i > last) return points[last] * 2 - points[last - 1];
        return points[i];
    }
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
        auto it = std::upper_bound(cumulative.begin(), cumulative.end(), d);
        const int idx = std::clamp(static_cast<int>(it - cumulative.begin()) - 1, 0,
                                   static_cast<int>(cumulative.size()) - 2);
        const float span = cumulative[idx + 1] - cumulative[idx];
        const float frac = span > 0 ? (d - cumulative[idx]) / span : 0.f;
        const int per = type == PathType::Linear ? 1 : resolution;
        const int seg = idx / per;
        return Eval(seg, (static_cast<float>(idx % per) + frac) / static_cast<float>(per));
    }
};

}  // namespace

class SequenceCore final : public TweenCore {
public:
    struct Item {
        double at = 0;
        std::shared_ptr<TweenCore> tween;  // or, when null, a callback
        std::function<void()> callback;
    };
    std::vector<Item> items;
    double lastAddedAt = 0;

    SequenceCore() { ease = Ease::Linear; }
    bool IsSequence() const override { return true; }

    bool Add(double at, std::shared_ptr<TweenCore> t, std::function<void()> cb) {
        if (begun) {
            Log("Tween: a sequence cannot change once it has started");
            return false;
        }
        if (parent) {
            Log("Tween: a sequence inside another sequence cannot change");
            return false;
        }
        double full = 0;
        if (t) {
            if (t.get() == this || t->killed || t->parent || t->begun) {
                Log("Tween: only a new, free tween can go into a sequence");
                return false;
            }
            if (!t->Finite()) {
                Log("Tween: an endless tween inside a sequence plays one loop");
                t->loops = 1;
            }
            t->parent = this;
            t->playing = true;
            full = t->Full();
            TweenManager::Get().MarkDirty();
        }
        items.push_back({at, std::move(t), std::move(cb)});
        lastAddedAt = at;
        duration = static_cast<float>(std::max(static_cast<double>(duration), at + full));
        return true;
    }
    void Shift(double by) {
        for (auto& it : items) it.at += by;
        duration += static_cast<float>(by);
    }

    void Begin() override {
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
        seqPos_ = -1;
        seqLoop_ = 0;
    }

    void Apply(double local, int loopIndex) override {
        double p = (loopType == LoopType::Yoyo && (loopIndex & 1)) ? duration - local : local;
        if (ease != Ease::Linear && duration > 0) p = duration * Evaluate(ease, static_cast<float>(p / duration));
        if (loopIndex > seqLoop_ && loopType != LoopType::Yoyo) RewindChildren();
        seqLoop_ = loopIndex;
        MoveTo(p);
    }

    void RewindValues() override {
        if (!begun) return;
        RewindChildren();
        seqLoop_ = 0;
    }

    void KillChildren() override {
        for (auto& it : items)
            if (it.tween && !it.tween->killed) {
                it.tween->killed = true;
                it.tween->playing = false;
                ++it.tween->gen;
                it.tween->KillChildren();
            }
    }

    void Release() override {
        TweenCore::Release();
        for (auto& it : items)
            if (it.tween) it.tween->Release();
        items.clear();
    }

private:
    // Children in reverse order, so the earliest one writes its start values last.
    void RewindChildren() {
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->tween && !it->tween->killed && it->tween->Alive()) it->tween->RewindState();
        seqPos_ = -1;  // callbacks at 0 fire again
    }

    void MoveTo(double p) {
        const std::uint32_t g = gen;
        if (p >= seqPos_) {
            for (auto& it : items) {
                if (it.at > p) break;
                if (!it.tween) {
                    if (it.at > seqPos_ && it.callback) {
                        Fire(it.callback);
                        if (killed || gen != g) return;
                    }
                    continue;
                }
                TweenCore& c = *it.tween;
                double t = p - it.at - c.delay;
                if (t < 0 || c.killed) continue;
                t = std::min(t, c.Total());
                if (c.begun && c.pos == t) continue;  // finished earlier, or no change
                c.GotoChild(t);
                if (killed || gen != g) return;
            }
        } else {
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                if (!it->tween || it->at > seqPos_) continue;
                TweenCore& c = *it->tween;
                if (!c.begun || c.killed) continue;
                const double t = std::clamp(p - it->at - c.delay, 0.0, c.Total());
                if (c.pos == t) continue;
                c.GotoChild(t);
                if (killed || gen != g) return;
            }
        }
        seqPos_ = p;
    }

    double seqPos_ = -1;  // where the children were last put; -1 before the first update
    int seqLoop_ = 0;
};

}  // namespace detail

using detail::SequenceCore;
using detail::TweenCore;
using detail::TweenManager;

namespace {

using CorePtr = std::shared_ptr<TweenCore>;

template <class V>
std::shared_ptr<detail::ValueTween<V>> NewValue(std::function<V()> get, std::function<void(V)> set, V to,
                                                float duration) {
    auto c = std::make_shared<detail::ValueTween<V>>();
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

template <class V>
CorePtr TransformValue(Transform* tr, V (Transform::*get)() const, void (Transform::*set)(V), V to, float dur) {
    if (!tr) return nullptr;
    auto c = NewValue<V>([tr, get] { return (tr->*get)(); }, [tr, set](V v) { (tr->*set)(v); }, to, dur);
    LinkTo(*c, tr, detail::TweenKey(tr));
    return c;
}

std::vector<Vec3> ShakeOffsets(float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    const int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    randomness = std::clamp(randomness, 0.f, 180.f);
    std::vector<Vec3> out;
    out.reserve(n);
    float angle = Random::Range(0.f, 360.f);
    for (int i = 0; i < n - 1; ++i) {
        // Each shake swings back across the rest point, turned by up to `randomness` degrees.
        if (i > 0) angle += 180 + Random::Range(-randomness, randomness);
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
    auto c = std::make_shared<detail::ShakeTween>();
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
    c->offsets = ShakeOffsets(c->duration, strength, vibrato, randomness, fadeOut);
    LinkTo(*c, tr, detail::TweenKey(tr));
    return c;
}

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

Tween Tween::Adopt(std::shared_ptr<TweenCore> core) {
    if (!core) return {};
    TweenManager::Get().Add(core);
    return Tween(std::move(core));
}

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
    auto c = std::make_shared<detail::PathTween>();
    c->target = t;
    c->space = space;
    c->type = type;
    c->resolution = std::max(1, resolution);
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

Tween Tween::Sequence() { return Adopt(std::make_shared<SequenceCore>()); }

int Tween::KillKey(const void* key, bool complete) {
    if (!key) return 0;
    int n = 0;
    TweenManager::Get().EachTopLevel([&](const CorePtr& c) {
        if (c->key != key) return;
        ++n;
        if (complete) c->CompleteNow();
        c->Kill(true);
    });
    return n;
}

int Tween::ForKey(const void* key, void (Tween::*action)()) {
    if (!key) return 0;
    int n = 0;
    TweenManager::Get().EachTopLevel([&](const CorePtr& c) {
        if (c->key != key) return;
        ++n;
        Tween handle(c);
        (handle.*action)();
    });
    return n;
}

void Tween::KillAll(bool complete) {
    TweenManager::Get().EachTopLevel([&](const CorePtr& c) {
        if (complete) c->CompleteNow();
        c->Kill(true);
    });
}

int Tween::ActiveCount() { return TweenManager::Get().Count(); }

void Tween::Tick() { TweenManager::Get().Tick(); }

// --- Settings.

Tween& Tween::SetDelay(float s) {
    if (core_ && !core_->killed && !core_->begun) core_->delay = core_->delayLeft = std::max(0.f, s);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_ && !core_->killed && !core_->begun) {
        core_->loops = loops < 0 ? -1 : std::max(1, loops);
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (core_ && !core_->killed) core_->ease = ease;
    return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
    if (core_ && !core_->killed) core_->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (core_ && !core_->killed && !core_->begun) core_->relative = relative;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (core_ && !core_->killed) core_->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetTargetKey(const void* key) {
    if (core_ && !core_->killed) core_->key = key;
    return *this;
}
Tween& Tween::SetLink(Object* owner) {
    if (core_ && !core_->killed && owner) {
        core_->link = Ref<Object>(owner);
        core_->linked = true;
    }
    return *this;
}

#define BP_TWEEN_CALLBACK(Name, field)                     \
    Tween& Tween::Name(std::function<void()> fn) {         \
        if (core_ && !core_->killed) core_->field = std::move(fn); \
        return *this;                                      \
    }
BP_TWEEN_CALLBACK(OnStart, onStart)
BP_TWEEN_CALLBACK(OnPlay, onPlay)
BP_TWEEN_CALLBACK(OnUpdate, onUpdate)
BP_TWEEN_CALLBACK(OnStepComplete, onStep)
BP_TWEEN_CALLBACK(OnComplete, onComplete)
BP_TWEEN_CALLBACK(OnKill, onKill)
#undef BP_TWEEN_CALLBACK

// --- Sequences.

namespace {
SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& c) {
    if (!c || c->killed) return nullptr;
    if (!c->IsSequence()) {
        Log("Tween: sequence call on a tween that is not a sequence");
        return nullptr;
    }
    return static_cast<SequenceCore*>(c.get());
}
}  // namespace

Tween& Tween::Append(Tween t) {
    if (auto* s = AsSequence(core_); s && t.core_) s->Add(s->duration, t.core_, nullptr);
    return *this;
}
Tween& Tween::Join(Tween t) {
    if (auto* s = AsSequence(core_); s && t.core_) {
        double at = s->items.empty() ? 0 : s->lastAddedAt;
        s->Add(at, t.core_, nullptr);
    }
    return *this;
}
Tween& Tween::Insert(float at, Tween t) {
    if (auto* s = AsSequence(core_); s && t.core_) s->Add(std::max(0.f, at), t.core_, nullptr);
    return *this;
}
Tween& Tween::Prepend(Tween t) {
    if (auto* s = AsSequence(core_); s && t.core_ && !s->begun && !s->parent && !t.core_->killed &&
                                     !t.core_->parent && !t.core_->begun && t.core_ != core_) {
        const double full = t.core_->Finite() ? t.core_->Full() : t.core_->delay + t.core_->duration;
        s->Shift(full);
        if (s->Add(0, t.core_, nullptr)) std::rotate(s->items.rbegin(), s->items.rbegin() + 1, s->items.rend());
    }
    return *this;
}
Tween& Tween::AppendInterval(float seconds) {
    if (auto* s = AsSequence(core_); s && !s->begun && !s->parent) s->duration += std::max(0.f, seconds);
    return *this;
}
Tween& Tween::PrependInterval(float seconds) {
    if (auto* s = AsSequence(core_); s && !s->begun && !s->parent) s->Shift(std::max(0.f, seconds));
    return *this;
}
Tween& Tween::AppendCallback(std::function<void()> fn) {
    if (auto* s = AsSequence(core_); s && fn) s->Add(s->duration, nullptr, std::move(fn));
    return *this;
}
Tween& Tween::InsertCallback(float at, std::function<void()> fn) {
    if (auto* s = AsSequence(core_); s && fn) s->Add(std::max(0.f, at), nullptr, std::move(fn));
    return *this;
}

// --- Control.

TweenCore* Tween::Controllable() const {
    if (!core_ || core_->killed) return nullptr;
    if (core_->parent) {
        Log("Tween: a tween inside a sequence is controlled by the sequence");
        return nullptr;
    }
    return core_.get();
}

void Tween::Kill(bool complete) {
    if (auto* c = Controllable()) {
        if (complete) c->CompleteNow();
        c->Kill(true);
    }
}

void Tween::Complete() {
    if (auto* c = Controllable()) c->CompleteNow();
}

void Tween::Rewind() {
    if (auto* c = Controllable()) {
        c->RewindState();
        c->playing = false;
    }
}

void Tween::Restart() {
    if (auto* c = Controllable()) {
        c->RewindState();
        c->playing = true;
        c->playPending = true;
    }
}

void Tween::Pause() {
    if (auto* c = Controllable()) c->playing = false;
}

void Tween::Play() {
    if (auto* c = Controllable(); c && !c->playing && !c->complete) {
        c->playing = true;
        c->playPending = true;
    }
}

bool Tween::IsActive() const { return core_ && !core_->killed; }
bool Tween::IsPlaying() const { return IsActive() && core_->playing && !core_->complete; }
bool Tween::IsComplete() const { return core_ && core_->complete; }
float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0;
    if (!includeLoops) return core_->duration;
    return core_->Finite() ? static_cast<float>(core_->Total()) : -1.f;
}
float Tween::Elapsed(bool includeLoops) const {
    if (!core_) return 0;
    if (includeLoops || core_->duration <= 0) return static_cast<float>(core_->pos);
    return static_cast<float>(core_->pos - static_cast<double>(core_->loop) * core_->duration);
}
int Tween::CompletedLoops() const {
    if (!core_) return 0;
    return core_->complete ? std::max(core_->loops, 1) : core_->loop;
}

}  // namespace engine
