#include "engine/core/TweenCore.h"

#include <algorithm>

#include "engine/core/Reset.h"
#include "engine/core/Time.h"

namespace engine::detail {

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
        if (delayLeft > kTweenEps) return;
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

TweenManager::TweenManager() {
    static const ResetHook hook{[] { Get().Clear(); }};
}

void TweenManager::Tick() {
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

int TweenManager::Count() const {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& c : *list) n += !c->killed && !c->parent;
    return n;
}

void TweenManager::Clear() {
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

void TweenManager::Compact() {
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

}  // namespace engine::detail
