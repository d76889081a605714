/*
 * Drives coroutines from the frame loop. Start wraps a routine in an entry and runs it at once up
 * to its first wait; the wait types call SetWait, which records in the entry what to wait for, and
 * Tick resumes entries whose wait is over. Stopping only marks an entry dead, and Compact frees it
 * once no walk or resume is in progress, as counted by walking. That keeps indices and coroutine
 * frames valid while routines start and stop one another.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
struct RoutineEntry {
    std::uint64_t id = 0;
    Routine root;
    // The innermost coroutine, where execution continues; it differs from root while a nested
    // routine waits.
    std::coroutine_handle<> leaf;
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    float until = 0;
    std::function<bool()> pred;
    int suspendFrame = 0;
    bool dead = false;
};

void SetWait(Routine::Handle h, WaitKind kind, float seconds, std::function<bool()> pred) {
    RoutineEntry* e = h.promise().entry;
    e->leaf = h;
    e->wait = kind;
    e->suspendFrame = Time::frameCount();
    e->pred = std::move(pred);
    // A deadline on the game clock: at time 2, Seconds(0.5) gives 2.5, and the first tick at or
    // after that resumes the routine.
    if (kind == WaitKind::Seconds) e->until = Time::time() + seconds;
    if (kind == WaitKind::RealSeconds) e->until = Time::unscaledTime() + seconds;
}
}  // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Hands control straight to the routine that awaited this one, within the same frame. The
    // outermost routine has no continuation, so control returns to Resume.
    if (auto next = h.promise().continuation) return next;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // An exception ends the routine (and the routines waiting on it); it never crosses the frame.
    try {
        // Rethrown here only to find its type for the log.
        throw;
    } catch (const std::exception& ex) {
        LogF("routine ended by exception: {}", ex.what());
    } catch (...) {
        Log("routine ended by an unknown exception");
    }
    if (entry) entry->dead = true;
}

struct RoutineScheduler::Impl {
    std::vector<std::unique_ptr<detail::RoutineEntry>> entries;
    std::uint64_t lastId = 0;
    int walking = 0;
    bool needsCompact = false;
};

RoutineScheduler::RoutineScheduler() : impl_(new Impl) {}
RoutineScheduler::~RoutineScheduler() { delete impl_; }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    // An empty or finished routine gets the empty handle; its id 0 matches no entry, since ids
    // start at 1.
    if (routine.done()) return {};
    auto entry = std::make_unique<detail::RoutineEntry>();
    auto* e = entry.get();
    const std::uint64_t id = e->id = ++impl_->lastId;
    e->owner = owner;
    routine.h_.promise().entry = e;
    e->leaf = routine.h_;
    e->root = std::move(routine);
    impl_->entries.push_back(std::move(entry));
    if (owner) ++owner->routineCount_;
    // A routine that ends in its first step is gone once Resume returns: its handle is kept from before.
    Resume(*e);
    return {id};
}

void RoutineScheduler::Resume(detail::RoutineEntry& e) {
    ++impl_->walking;
    e.wait = detail::WaitKind::None;
    e.leaf.resume();
    --impl_->walking;
    if (e.root.done() && !e.dead) {
        e.dead = true;
        if (e.owner) --e.owner->routineCount_;
    }
    if (e.dead) impl_->needsCompact = true;
    if (impl_->walking == 0) Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : impl_->entries) {
        if (e->id == handle.id && !e->dead) {
            e->dead = true;
            if (e->owner) --e->owner->routineCount_;
            impl_->needsCompact = true;
        }
    }
    if (impl_->walking == 0) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (!owner || owner->routineCount_ == 0) return;
    for (auto& e : impl_->entries) {
        if (e->owner == owner && !e->dead) {
            e->dead = true;
            --e->owner->routineCount_;
            impl_->needsCompact = true;
        }
    }
    if (impl_->walking == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (auto& e : impl_->entries)
        if (e->id == handle.id) return !e->dead;
    return false;
}

std::size_t RoutineScheduler::Count() const {
    std::size_t n = 0;
    for (auto& e : impl_->entries) n += !e->dead;
    return n;
}

void RoutineScheduler::Tick() {
    ++impl_->walking;
    const int frame = Time::frameCount();
    // The size is taken once, so routines started during this tick are not visited; they already
    // ran their first step in Start.
    for (std::size_t i = 0, n = impl_->entries.size(); i < n; ++i) {
        auto* e = impl_->entries[i].get();
        // The frame check keeps a wait from ending in the frame it began, even Seconds(0).
        if (e->dead || frame <= e->suspendFrame) continue;
        bool ready = false;
        switch (e->wait) {
            case detail::WaitKind::None:
            case detail::WaitKind::NextFrame: ready = true; break;
            case detail::WaitKind::Seconds: ready = Time::time() >= e->until; break;
            case detail::WaitKind::RealSeconds: ready = Time::unscaledTime() >= e->until; break;
            case detail::WaitKind::Until: ready = !e->pred || e->pred(); break;
        }
        // The predicate may have stopped this very routine, so dead is read again.
        if (ready && !e->dead) Resume(*e);
    }
    --impl_->walking;
    Compact();
}

void RoutineScheduler::Compact() {
    if (!impl_->needsCompact || impl_->walking) return;
    impl_->needsCompact = false;
    // Frames are destroyed outside any walk; their locals' destructors may start or stop routines.
    std::vector<std::unique_ptr<detail::RoutineEntry>> dead;
    auto& v = impl_->entries;
    std::size_t w = 0;
    for (std::size_t r = 0; r < v.size(); ++r) {
        if (v[r]->dead)
            dead.push_back(std::move(v[r]));
        else
            v[w++] = std::move(v[r]);
    }
    v.resize(w);
    // The list is already whole here, so destructors can add or mark entries. The raised count
    // holds off a nested Compact, and the check after it picks up whatever they marked dead.
    ++impl_->walking;
    dead.clear();
    --impl_->walking;
    if (impl_->needsCompact) Compact();
}

}  // namespace engine
