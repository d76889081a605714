#pragma once
// The tween machinery behind engine::Tween, shared by the files that make tweens, build sequences and
// control them: a tween's state and stepping (TweenCore), and the list that advances them (TweenManager).
#ifndef BP_ENGINE_INTERNAL
#error "engine/core/TweenCore.h is internal to the engine libraries; use engine/core/Tween.h"
#endif
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Tween.h"

namespace engine::detail {

// Positions are kept in double so that many small frames add up to the exact end; what is left within
// this margin of an end counts as the end.
inline constexpr double kTweenEps = 1e-6;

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
        if (Finite() && t >= total - kTweenEps) t = total;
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

    void Tick();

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

    int Count() const;

    // World reset: everything dies without callbacks, which could reach objects already gone.
    void Clear();

private:
    TweenManager();
    void Compact();

    std::vector<std::shared_ptr<TweenCore>> active_, pending_;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine::detail
