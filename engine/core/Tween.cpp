// Handles: settings, callbacks, control and queries of one tween, and the calls on all tweens of a target.
#include "engine/core/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TweenCore.h"

namespace engine {

using detail::TweenCore;
using detail::TweenManager;
namespace {
using CorePtr = std::shared_ptr<TweenCore>;
}  // namespace

Tween Tween::Adopt(std::shared_ptr<TweenCore> core) {
    if (!core) return {};
    // The manager and the handle share ownership. The tween waits in the pending list until the
    // next Tick starts, so one made during a Tick first moves a frame later.
    TweenManager::Get().Add(core);
    return Tween(std::move(core));
}

int Tween::KillKey(const void* key, bool complete) {
    // Tweens without a target have a null key, so a null argument would otherwise match all of
    // them.
    if (!key) return 0;
    int n = 0;
    TweenManager::Get().EachTopLevel([&](const CorePtr& c) {
        if (c->key != key) return;
        ++n;
        // Completing may already kill the tween through autoKill; the Kill below then returns at
        // once, so OnKill runs only once. A tween that loops forever is not completed, just killed
        // where it stands.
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
    // `begun` is set only after the delay has run out, so a delay can still be changed while it
    // counts down, and the countdown starts over with the new value.
    if (core_ && !core_->killed && !core_->begun) core_->delay = core_->delayLeft = std::max(0.f, s);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_ && !core_->killed && !core_->begun) {
        // Any negative count means forever, and 0 becomes 1.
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
    // Read on every Tick, so the clock can be switched while the tween runs.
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
    // A null owner is ignored and an earlier link stays. `linked` is kept apart from the reference
    // so that a destroyed owner can be told from no owner at all.
    if (core_ && !core_->killed && owner) {
        core_->link = Ref<Object>(owner);
        core_->linked = true;
    }
    return *this;
}

// Each setter replaces the earlier function. One set from inside the same callback is kept,
// because Fire restores the old function only into an empty slot.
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
        // Bumps `gen`, so an update that called this from a callback stops instead of writing its
        // old position back.
        c->RewindState();
        c->playing = false;
    }
}

void Tween::Restart() {
    if (auto* c = Controllable()) {
        c->RewindState();
        c->playing = true;
        // Makes OnPlay fire again once the delay has passed. OnStart does not repeat, since
        // `begun` stays set.
        c->playPending = true;
    }
}

void Tween::Pause() {
    if (auto* c = Controllable()) c->playing = false;
}

void Tween::Play() {
    // A completed tween needs Restart; one already playing does not get a second OnPlay.
    if (auto* c = Controllable(); c && !c->playing && !c->complete) {
        c->playing = true;
        c->playPending = true;
    }
}

bool Tween::IsActive() const { return core_ && !core_->killed; }
bool Tween::IsPlaying() const { return IsActive() && core_->playing && !core_->complete; }
// Has no check for killed, so it stays true after autoKill has removed a finished tween.
bool Tween::IsComplete() const { return core_ && core_->complete; }
float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0;
    if (!includeLoops) return core_->duration;
    // A zero-length tween counts as finite even with endless loops and gives 0, not -1.
    return core_->Finite() ? static_cast<float>(core_->Total()) : -1.f;
}
float Tween::Elapsed(bool includeLoops) const {
    if (!core_) return 0;
    if (includeLoops || core_->duration <= 0) return static_cast<float>(core_->pos);
    // With a duration of 2, position 5 is in loop 2 and gives 1. At the end of 3 loops the index
    // stays at 2, so 6 - 4 gives the full 2, not 0.
    return static_cast<float>(core_->pos - static_cast<double>(core_->loop) * core_->duration);
}
int Tween::CompletedLoops() const {
    if (!core_) return 0;
    // The loop index stops at the last loop, so a complete tween reports its loop count instead.
    return core_->complete ? std::max(core_->loops, 1) : core_->loop;
}

}  // namespace engine
