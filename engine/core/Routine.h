#pragma once
// Timed routines as C++20 coroutines:
//   Routine Blink(Image* img) { while (true) { co_await Seconds(0.5f); ... } }
//   StartRoutine(Blink(img));
// Waits: NextFrame(), Seconds(s) (game time), RealSeconds(s) (unscaled), Until(pred), or another Routine
// (runs it as a nested step and continues when it ends). Every wait lasts at least until the next frame.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
struct RoutineEntry;
}

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        detail::RoutineEntry* entry = nullptr;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool done() const { return !h_ || h_.done(); }

    // Awaiting a routine inside another runs it as a nested step.
    bool await_ready() const { return done(); }
    std::coroutine_handle<> await_suspend(Handle outer) {
        h_.promise().continuation = outer;
        h_.promise().entry = outer.promise().entry;
        return h_;
    }
    void await_resume() const {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {
enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until };
void SetWait(Routine::Handle h, WaitKind kind, float seconds, std::function<bool()> pred);
}  // namespace detail

struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::NextFrame, 0, {}); }
    void await_resume() const {}
};

struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::Seconds, seconds, {}); }
    void await_resume() const {}
};

struct RealSeconds {
    float seconds;
    explicit RealSeconds(float s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::RealSeconds, seconds, {}); }
    void await_resume() const {}
};

// g++ 12 destroys a lambda temporary that owns captures inside a co_await operand at a wrong address
// (seen here: a shared_ptr capture freed twice), so such a predicate must be a named variable:
//   auto arrived = [answer] { return answer->has_value(); };
//   co_await Until(arrived);
// Predicates without owning captures ([&], [this]) may be written in place.
struct Until {
    std::function<bool()> pred;
    template <class F>
        requires(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>)
    explicit Until(F&& p) : pred(std::forward<F>(p)) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) { detail::SetWait(h, detail::WaitKind::Until, 0, std::move(pred)); }
    void await_resume() const {}
};

class Component;

// Owned by the world; resumes routines once per frame.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    void Tick();
    std::size_t Count() const;

private:
    void Resume(detail::RoutineEntry& e);
    void Compact();
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
