/*
 * Checks on which frames coroutines started on a component resume, and what ends them early. The
 * tests start a routine on a Recorder, drive Loop::Frame by hand with a fixed step and look at how
 * far the routine got. StartRoutine runs a body at once up to its first wait; later steps come
 * from the frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;
using testing_support::Recorder;

namespace {

// Calls wait() anew on each turn, so every turn awaits a fresh routine. The coroutine holds frames
// by reference, so the vector must outlive it.
Routine Marks(std::vector<int>& frames, std::function<Routine()> wait, int times) {
    for (int i = 0; i < times; ++i) {
        co_await wait();
        frames.push_back(Time::frameCount());
    }
}

// Wraps the awaitable in a routine, so the table can hold different waits as one function type.
// The nesting costs no extra frame: next_frame still resumes on 1, 2 and 3.
Routine WaitSeconds(float s) { co_await Seconds(s); }
Routine WaitReal(float s) { co_await RealSeconds(s); }
Routine WaitFrame() { co_await NextFrame(); }

struct TimingCase {
    const char* name;
    std::function<Routine()> wait;
    float timeScale;
    std::vector<int> expected;  // frames in which the routine resumed, at 0.25 s frames, over 8 frames
};

class RoutineTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(RoutineTiming, ResumesOnExpectedFrames) {
    const auto& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    std::vector<int> frames;
    r->StartRoutine(Marks(frames, c.wait, 3));
    // At 0.25 s a frame, a 0.5 s wait takes two frames, so three in a row resume on frames 2, 4
    // and 6. With a time scale of 0, scaled time stands still and the list stays empty.
    for (int i = 0; i < 8; ++i) Loop::Frame(0.25f);
    EXPECT_EQ(frames, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineTiming,
    ::testing::Values(TimingCase{"next_frame", WaitFrame, 1, {1, 2, 3}},
                      TimingCase{"half_second", [] { return WaitSeconds(0.5f); }, 1, {2, 4, 6}},
                      TimingCase{"zero_seconds_waits_a_frame", [] { return WaitSeconds(0); }, 1, {1, 2, 3}},
                      TimingCase{"scaled_stops_at_zero", [] { return WaitSeconds(0.5f); }, 0, {}},
                      TimingCase{"real_ignores_scale", [] { return WaitReal(0.5f); }, 0, {2, 4, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, UntilAndNestedRoutinesContinueTheCaller) {
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    bool gate = false;
    std::vector<std::string> steps;
    auto inner = [&]() -> Routine {
        steps.push_back("inner");
        co_await Until([&] { return gate; });
        steps.push_back("gate");
    };
    auto outer = [&]() -> Routine {
        co_await inner();
        steps.push_back("after");
    };
    r->StartRoutine(outer());
    EXPECT_EQ(steps, std::vector<std::string>{"inner"});  // ran at once up to its first wait
    Loop::Frame(0.1f);
    gate = true;
    // The previous frame found the gate closed. This one is enough for both routines: the
    // predicate passes, the inner one ends and the outer one continues in the same frame.
    Loop::Frame(0.1f);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner", "gate", "after"}));
}

TEST(Routines, DieWithDeactivationDestructionOrStop) {
    auto* go = GameObject::Create("r");
    auto* r = go->AddComponent<Recorder>();
    int ticks = 0;
    auto forever = [&]() -> Routine {
        while (true) {
            co_await NextFrame();
            ++ticks;
        }
    };
    r->StartRoutine(forever());
    Loop::Frame(0.1f);
    // Deactivation ends the routine and activation does not bring it back, so the next frame
    // leaves ticks at 1.
    go->SetActive(false);
    go->SetActive(true);
    Loop::Frame(0.1f);
    EXPECT_EQ(ticks, 1);

    auto h = r->StartRoutine(forever());
    Loop::Frame(0.1f);
    r->StopRoutine(h);
    Loop::Frame(0.1f);
    EXPECT_EQ(ticks, 2);

    bool called = false;
    // Due in the second frame below, at 0.2 s, but the object is gone at the end of the first.
    r->Invoke([&] { called = true; }, 0.15f);
    Destroy(go);
    Loop::Frame(0.1f);
    Loop::Frame(0.1f);
    EXPECT_FALSE(called);
}

TEST(Routines, StoppingItselfMidStepIsSafe) {
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    RoutineHandle self;
    int steps = 0;
    auto body = [&]() -> Routine {
        // Waiting first lets StartRoutine return and fill in self before the body uses it.
        co_await NextFrame();
        ++steps;
        // The body still runs on to its next wait but is not resumed from there, so steps stays at
        // 1.
        r->StopRoutine(self);
        co_await NextFrame();
        ++steps;
    };
    self = r->StartRoutine(body());
    for (int i = 0; i < 3; ++i) Loop::Frame(0.1f);
    EXPECT_EQ(steps, 1);
}

// A routine with no wait ends inside StartRoutine, and its entry goes with it (the sanitizer build reads
// the handle after the entry was freed if it is taken late); its handle then stops nothing else.
TEST(Routines, ARoutineThatEndsInItsFirstStepGivesAHandleThatStopsNothingElse) {
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    int ran = 0, later = 0;
    // Named, so the captures outlive the coroutines that use them.
    auto once = [&]() -> Routine {
        ++ran;
        co_return;
    };
    auto waits = [&]() -> Routine {
        co_await NextFrame();
        ++later;
    };
    RoutineHandle done = r->StartRoutine(once());
    r->StartRoutine(waits());
    r->StopRoutine(done);
    Loop::Frame(0.1f);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(later, 1);
}

}  // namespace

namespace {

// A predicate owning its captures is passed by name (see Until); its captures live exactly as long as
// the wait, once each.
TEST(Routines, UntilKeepsANamedPredicateAliveForTheWait) {
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    int resumed = 0;
    auto body = [&resumed](std::shared_ptr<int> t) -> Routine {
        for (int i = 0; i < 3; ++i) {
            auto ready = [t] { return *t >= 0; };
            co_await Until(ready);
            ++resumed;
        }
    };
    // Moves the sole strong reference into the coroutine, so watch can expire only once the
    // routine and its predicates have let go.
    r->StartRoutine(body(std::move(token)));
    for (int i = 0; i < 5; ++i) Loop::Frame(0.1f);
    EXPECT_EQ(resumed, 3);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
