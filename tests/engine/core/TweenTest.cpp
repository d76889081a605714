/*
 * Drives the tween engine through its public calls in fixed time steps and compares the animated
 * values, callback order and handle state with numbers worked out by hand. Most tests build
 * objects, start tweens on them, advance the loop through Frames, and then read the object back.
 * The frame count, time scale, random generator and set of live tweens are global, so tests that
 * check Time::frameCount() or Tween::ActiveCount() count on starting from zero. A replaced global
 * operator new counts heap allocations for the steady-state test near the end.
 */
#include "engine/core/Tween.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/ColorTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

// Counts heap allocations so the steady-state test can see whether a tween update allocates. The sanitizers
// bring their own operator new, which must not be mixed with this one.
#if defined(__SANITIZE_ADDRESS__)
#define BP_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BP_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef BP_COUNT_ALLOCATIONS
// Reached when no branch above set the macro, including a compiler that has __has_feature but is
// building without the address sanitizer.
#define BP_COUNT_ALLOCATIONS 1
#endif

namespace {
// Atomic because operator new may be called from any thread. The constant initialiser makes the
// counter ready before any dynamic initialiser in the program allocates.
std::atomic<long> allocations{0};
}
#if BP_COUNT_ALLOCATIONS
// Replaces the allocator for the whole test program, so it can be defined only once in it. The
// default array form of new forwards here and is counted too.
void* operator new(std::size_t n) {
    ++allocations;
    // malloc(0) may return null, which would look like a failed allocation. Asking for at least
    // one byte keeps null meaning out of memory.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

using namespace engine;

namespace {

// Smallest component that a colour tween can drive: it stores whatever colour it is given, so a
// test can read back exactly what the tween wrote.
class Tint : public Component, public ColorTarget {
public:
    // Red, green and blue differ, so a swapped or wrongly changed channel shows up in a
    // comparison.
    Color value{1, 0.5f, 0.25f, 1};
    Color GetColor() const override { return value; }
    void SetColor(Color c) override { value = c; }
};

Transform* NewTransform(const char* name = "t") { return GameObject::Create(name)->transform(); }

// The default step of 0.25 s is exact in binary floating point, so four frames add up to exactly 1
// s and many results can be compared with EXPECT_EQ. Steps such as 1/60 lack this property.
void Frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) Loop::Frame(dt);
}

TEST(Easing, EndPointsAndMidpoints) {
    for (int i = 0; i < kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0) << EaseName(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 1), 1) << EaseName(e);
        // Times outside 0..1 are clamped: -1 gives the start value and 2 the end value, even for
        // curves that overshoot in between.
        EXPECT_FLOAT_EQ(Evaluate(e, -1), 0) << EaseName(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 2), 1) << EaseName(e);
        // Near the ends every curve is close to its end value (catches a swapped In/Out or a wrong branch).
        EXPECT_NEAR(Evaluate(e, 1e-4f), 0, 0.02f) << EaseName(e);
        // The tolerance has to leave room for circular curves, which are vertical at one end:
        // InCirc at 1 - 1e-4 is still about 0.0141 short of 1.
        EXPECT_NEAR(Evaluate(e, 1 - 1e-4f), 1, 0.02f) << EaseName(e);
    }
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Values come from the curve formulas. OutBounce at 0.5 is 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75
    // = 0.765625, and InBounce is its mirror, 1 - 0.765625 = 0.234375. The InBack and OutBack
    // entries also add up to 1. InOut curves are sampled on both sides of the middle, since each
    // half has its own branch: InOutCubic gives 0.0625 at 0.25 and 0.9375 at 0.75.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},      {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},  {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InOutCirc, 0.25f, 0.0669873f}, {Ease::InOutCirc, 0.75f, 0.9330127f},
        {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},   {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::OutCirc, 0.5f, 0.8660254f},
    };
    for (const auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease);
}

// Four units in 1 s is one unit per quarter-second frame. The fifth frame shows that a finished
// tween leaves the value alone and sends no further update, hence four updates for five frames.
TEST(Tween, LinearMoveEndsOnTheFourthQuarterSecondFrame) {
    Transform* tr = NewTransform();
    int completed = 0, updates = 0;
    Tween t = Tween::Move(tr, {4, 0, 0}, 1).SetEase(Ease::Linear).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completed;
    });
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        xs.push_back(tr->position().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 4, 4}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(updates, 4);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// 1/60 has no exact float form, so sixty steps need not sum to exactly 1. The tween must still
// complete on frame 60, not 61, and land on exactly 1.
TEST(Tween, SixtyFramesOfASixtiethEndAOneSecondTween) {
    Transform* tr = NewTransform();
    int completedAt = -1;
    Tween::Move(tr, {1, 0, 0}, 1).OnComplete([&] { completedAt = Time::frameCount(); });
    Frames(60, 1.f / 60);
    EXPECT_EQ(completedAt, 60);
    EXPECT_EQ(tr->position().x, 1);
}

TEST(Tween, DelayedRelativeMoveReadsItsStartAfterTheDelay) {
    Transform* tr = NewTransform();
    // The delay uses up two frames. The end is the start read at that point plus the offset: (5,
    // 0, 0) + (1, 2, 0) = (6, 2, 0). The third frame covers 0.25 of 0.5 s, which is half the way:
    // (5.5, 1, 0).
    Tween::Move(tr, {1, 2, 0}, 0.5f).SetRelative().SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(1);
    tr->SetPosition({5, 0, 0});  // moved by something else while the tween waits
    Frames(1);                   // delay over: start read here, nothing moved yet
    EXPECT_EQ(tr->position(), Vec3(5, 0, 0));
    Frames(1);
    EXPECT_EQ(tr->position(), Vec3(5.5f, 1, 0));
    Frames(2);
    EXPECT_EQ(tr->position(), Vec3(6, 2, 0));
}

// The 0.25 s frame spends 0.1 s on the delay and the remaining 0.15 s on the move, so x is 0.15.
// Dropping the remainder would make a delayed tween end late by up to a frame.
TEST(Tween, DelayOverflowCarriesIntoTheTween) {
    Transform* tr = NewTransform();
    Tween::LocalMove(tr, {1, 0, 0}, 1).SetDelay(0.1f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_NEAR(tr->localPosition().x, 0.15f, 1e-6f);
}

// One row of the loop table. A round lasts 1 s, which is four of the default frames, and moves x
// from 0 to 1.
struct LoopCase {
    const char* name;
    // A count of -1 repeats without end.
    int loops;
    LoopType type;
    int frames;
    float expectedX;
    bool active;
};

class TweenLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(TweenLoops, PositionAfterFrames) {
    const auto& c = GetParam();
    Transform* tr = NewTransform();
    int steps = 0;
    Tween t = Tween::Move(tr, {1, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] {
        ++steps;
    });
    Frames(c.frames);
    EXPECT_FLOAT_EQ(tr->position().x, c.expectedX);
    EXPECT_EQ(t.IsActive(), c.active);
    // Integer division counts the finished rounds: 5 frames give 1 and 12 frames give 3. The last
    // round of a finite tween is a step as well, so it reports both a step and completion.
    EXPECT_EQ(steps, c.frames / 4);
}

// Yoyo after 5 frames is a quarter into the way back, so x is 0.75. Incremental starts each round
// where the previous one ended: 10 frames are two full rounds and a half, so x is 2.5. The lambda
// turns the row name into the test name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, TweenLoops,
    ::testing::Values(LoopCase{"yoyo_forever_at_far_end", -1, LoopType::Yoyo, 4, 1, true},
                      LoopCase{"yoyo_forever_on_the_way_back", -1, LoopType::Yoyo, 5, 0.75f, true},
                      LoopCase{"yoyo_forever_back_at_start_after_two", -1, LoopType::Yoyo, 8, 0, true},
                      LoopCase{"yoyo_forever_out_again", -1, LoopType::Yoyo, 9, 0.25f, true},
                      LoopCase{"restart_jumps_back", 2, LoopType::Restart, 5, 0.25f, true},
                      LoopCase{"restart_ends_at_end", 2, LoopType::Restart, 8, 1, false},
                      LoopCase{"yoyo_two_ends_at_start", 2, LoopType::Yoyo, 8, 0, false},
                      LoopCase{"incremental_keeps_going", 3, LoopType::Incremental, 10, 2.5f, true},
                      LoopCase{"incremental_end", 3, LoopType::Incremental, 12, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, YoyoEasesTheWayBackInReverse) {
    float v = 0;
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Frames(5);  // 0.25 s into the way back: mirror of 0.75 s out
    // 0.75 squared is 0.5625. Easing the way back afresh from 1 to 0 would give 1 - 0.25^2 =
    // 0.9375 instead.
    EXPECT_FLOAT_EQ(v, 0.5625f);
}

TEST(Tween, FadeChangesOnlyAlphaAndColorToChangesAll) {
    auto* tint = GameObject::Create("img")->AddComponent<Tint>();
    Tween::Fade(tint, 0, 0.5f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(tint->value, Color(1, 0.5f, 0.25f, 0.5f));
    Frames(1);
    EXPECT_EQ(tint->value, Color(1, 0.5f, 0.25f, 0));
    // Starts from the colour the fade left behind, whose alpha is 0. Half way, alpha has therefore
    // risen to 0.5 while red, green and blue have halved.
    Tween::ColorTo(tint, Color(0, 0, 0, 1), 0.5f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(tint->value, Color(0.5f, 0.25f, 0.125f, 0.5f));
}

// One frame is half of each 0.5 s tween. Scale starts at 1, so half way to 3 is 2; black and white
// both have alpha 1, so alpha stays at 1 while the other channels reach 0.5.
TEST(Tween, ScaleRotateAndValueKinds) {
    Transform* tr = NewTransform();
    Vec3 v{};
    Color col = Color::black();
    Tween::Scale(tr, 3, 0.5f).SetEase(Ease::Linear);
    Tween::Rotate(tr, 90, 0.5f).SetEase(Ease::Linear);
    Tween::To([&] { return v; }, [&](Vec3 x) { v = x; }, Vec3{2, 4, 6}, 0.5f).SetEase(Ease::Linear);
    Tween::To([&] { return col; }, [&](Color x) { col = x; }, Color::white(), 0.5f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(tr->localScale(), Vec3(2, 2, 2));
    EXPECT_FLOAT_EQ(tr->rotationZ(), 45);
    EXPECT_EQ(v, Vec3(1, 2, 3));
    EXPECT_EQ(col, Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(Sequence, AppendJoinIntervalCallbackRunInOrder) {
    Transform* a = NewTransform("a");
    std::vector<std::string> log;
    // Prefixes each entry with the frame number, so the log checks both the order of the callbacks
    // and the frame in which each one ran.
    auto mark = [&](std::string what) { log.push_back(std::to_string(Time::frameCount()) + ":" + what); };
    Tween seq = Tween::Sequence();
    // Join starts the scale together with the move, and the next append waits for the longer of
    // the two. The timeline is move 0 to 0.5, scale 0 to 1, interval 1 to 1.5, callback at 1.5,
    // second move 1.5 to 2. At four frames a second, the callback and the start of the second move
    // both fall on frame 6.
    seq.Append(Tween::Move(a, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { mark("move1"); }))
        .Join(Tween::Scale(a, 2, 1).SetEase(Ease::Linear).OnComplete([&] { mark("scale"); }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { mark("cb"); })
        .Append(Tween::Move(a, {1, 1, 0}, 0.5f).SetEase(Ease::Linear).OnStart([&] { mark("move2start"); }))
        .OnComplete([&] { mark("seq"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2);

    Frames(2);
    EXPECT_EQ(a->position(), Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(a->localScale().x, 1.5f);
    Frames(5);
    EXPECT_EQ(a->position(), Vec3(1, 0.5f, 0));  // second move starts where the first ended
    Frames(1);
    EXPECT_EQ(a->position(), Vec3(1, 1, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"2:move1", "4:scale", "6:cb", "6:move2start", "8:seq"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST(Sequence, InsertPrependAndOneBigStep) {
    Transform* a = NewTransform("a");
    std::vector<std::string> log;
    Tween seq = Tween::Sequence();
    // Prepending shifts everything already placed. The x move is put at 0 to 1, the scale at 0.5
    // to 2.5 and the callback at 0.25. The z move pushes these back by 1 s and the interval by
    // another 0.5 s, giving z 0.5 to 1.5, x 1.5 to 2.5, callback 1.75 and scale 2 to 4.
    seq.Append(Tween::LocalMove(a, {1, 0, 0}, 1).OnComplete([&] { log.push_back("x"); }))
        .Insert(0.5f, Tween::Scale(a, 3, 2).OnComplete([&] { log.push_back("scale"); }))
        .InsertCallback(0.25f, [&] { log.push_back("cb"); })
        .Prepend(Tween::LocalMove(a, {0, 0, 5}, 1).OnComplete([&] { log.push_back("z"); }))
        .PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(seq.Duration(), 4);
    // One frame longer than the whole sequence: every step runs to its end, in order of start, exactly.
    Frames(1, 5);
    // Within one large step, entries follow start time, not end time: x comes before the callback
    // although it ends at 2.5 and the callback sits at 1.75.
    EXPECT_EQ(log, (std::vector<std::string>{"z", "x", "cb", "scale"}));
    EXPECT_EQ(a->localPosition(), Vec3(1, 0, 0));  // the x move began after the z move ended
    EXPECT_EQ(a->localScale(), Vec3(3, 3, 3));
}

// A round is two frames long. After three frames the second round is half done and its callback at
// time 0 has run, so calls is 2. Ending the third round must not trigger the callback a fourth
// time.
TEST(Sequence, LoopsRestartChildrenAndCallbacks) {
    Transform* a = NewTransform("a");
    int calls = 0;
    Tween seq = Tween::Sequence();
    seq.AppendCallback([&] { ++calls; }).Append(Tween::LocalMove(a, {1, 0, 0}, 0.5f).SetEase(Ease::Linear));
    seq.SetLoops(3, LoopType::Restart);
    Frames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(a->localPosition().x, 0.5f);
    Frames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(a->localPosition().x, 1);
    EXPECT_FALSE(seq.IsActive());
}

// The whole 1 s timeline is mirrored, not each child separately. 1.25 s mirrors 0.75 s, half way
// through the second move; 1.75 s mirrors 0.25 s, half way through the first.
TEST(Sequence, YoyoSequencePlaysBackToTheStart) {
    Transform* a = NewTransform("a");
    Tween seq = Tween::Sequence();
    seq.Append(Tween::LocalMove(a, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .Append(Tween::LocalMove(a, {1, 1, 0}, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Frames(5);
    EXPECT_EQ(a->localPosition(), Vec3(1, 0.5f, 0));
    Frames(2);
    EXPECT_EQ(a->localPosition(), Vec3(0.5f, 0, 0));
    Frames(1);
    EXPECT_EQ(a->localPosition(), Vec3(0, 0, 0));
}

TEST(Sequence, RejectsChangesOnceStartedAndNestedControl) {
    Transform* a = NewTransform("a");
    Tween inner = Tween::LocalMove(a, {1, 0, 0}, 1).SetEase(Ease::Linear);
    Tween seq = Tween::Sequence();
    seq.Append(inner);
    EXPECT_EQ(Tween::ActiveCount(), 1);  // the inner tween is now part of the sequence
    inner.Kill();                        // ignored: the sequence drives it
    Frames(1);
    EXPECT_FLOAT_EQ(a->localPosition().x, 0.25f);
    // The sequence has already run a frame, so this append is refused and the duration stays at 1.
    seq.Append(Tween::LocalMove(a, {5, 0, 0}, 1));
    EXPECT_FLOAT_EQ(seq.Duration(), 1);
    // Killing the sequence also ends its children, so the handle to the inner tween goes dead with
    // it.
    seq.Kill();
    EXPECT_FALSE(inner.IsActive());
}

TEST(TweenControl, PauseRewindRestartCompleteKill) {
    Transform* tr = NewTransform();
    int completes = 0, kills = 0, plays = 0;
    Tween t = Tween::LocalMove(tr, {1, 0, 0}, 1)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { ++completes; })
                  .OnKill([&] { ++kills; })
                  .OnPlay([&] { ++plays; });
    Frames(2);
    // OnPlay fires when the tween first runs and again on each resume. The later Play and Restart
    // bring the count to 3, while Rewind adds nothing.
    EXPECT_EQ(plays, 1);
    t.Pause();
    Frames(2);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 0.5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Frames(1);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 0.75f);
    EXPECT_EQ(plays, 2);

    t.Rewind();
    EXPECT_EQ(tr->localPosition().x, 0);
    Frames(2);
    EXPECT_EQ(tr->localPosition().x, 0);  // rewound tweens wait paused
    t.Restart();
    Frames(1);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 0.25f);
    EXPECT_EQ(plays, 3);

    // Complete jumps to the end at once, without waiting for a frame, and fires OnComplete and
    // then, through auto-kill, OnKill.
    t.Complete();
    EXPECT_EQ(tr->localPosition().x, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
    t.Restart();  // dead handle: nothing
    Frames(1);
    EXPECT_EQ(tr->localPosition().x, 1);

    Tween k = Tween::LocalMove(tr, {3, 0, 0}, 1).OnComplete([&] { ++completes; });
    Frames(1);
    // A plain Kill stops the tween where it is and does not report completion. The kills count
    // stays at 1 because only the first tween was given an OnKill.
    k.Kill();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    Tween kc = Tween::LocalMove(tr, {7, 0, 0}, 1).OnComplete([&] { ++completes; });
    // Kill(true) completes before killing: x jumps to 7 and OnComplete fires even though no frame
    // has run.
    kc.Kill(true);
    EXPECT_EQ(tr->localPosition().x, 7);
    EXPECT_EQ(completes, 2);
    Tween forever = Tween::LocalMove(tr, {0, 0, 0}, 1).SetLoops(-1);
    forever.Complete();  // nothing to complete
    EXPECT_TRUE(forever.IsActive());
}

TEST(TweenControl, ByTargetAndAutoKillOff) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    Tween::LocalMove(a, {1, 0, 0}, 1);
    Tween::Scale(a, 2, 1);
    Tween seq = Tween::Sequence();
    // SetTarget files the sequence under a, although its only child rotates b. That makes three
    // matches for a: the move, the scale and the sequence.
    seq.SetTarget(a).Append(Tween::Rotate(b, 90, 1));
    Tween other = Tween::LocalMove(b, {1, 0, 0}, 1).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(Tween::RewindTarget(a), 3);
    EXPECT_EQ(a->localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(b->rotationZ(), 0);
    EXPECT_EQ(Tween::KillTarget(a), 3);
    EXPECT_EQ(Tween::KillTarget(a), 0);
    EXPECT_TRUE(other.IsActive());

    // In the next frame, the older tween moves b to 0.5 first. This one then reads 0.5 as its
    // start and reaches 2 in the same frame. With auto-kill off it stays active after completing,
    // which is what lets it be rewound.
    Tween kept = Tween::LocalMove(b, {2, 0, 0}, 0.25f).SetAutoKill(false);
    Frames(1);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_TRUE(kept.IsComplete());
    kept.Rewind();
    EXPECT_FLOAT_EQ(b->localPosition().x, 0.5f);  // back to where it began, partway along `other`
    Tween::KillAll();
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST(TweenTime, UnscaledRunsAtTimeScaleZeroScaledDoesNot) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    Time::SetTimeScale(0);
    // SetUpdate(true) makes the tween follow unscaled time. At time scale 2, one frame moves this
    // one by 0.25 but the scaled tween by 0.5.
    Tween::LocalMove(a, {1, 0, 0}, 1).SetEase(Ease::Linear).SetUpdate(true);
    Tween::LocalMove(b, {1, 0, 0}, 1).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_FLOAT_EQ(a->localPosition().x, 0.5f);
    EXPECT_EQ(b->localPosition().x, 0);
    Time::SetTimeScale(2);
    Frames(1);
    EXPECT_FLOAT_EQ(a->localPosition().x, 0.75f);
    EXPECT_FLOAT_EQ(b->localPosition().x, 0.5f);
}

// Losing the target is not an ordinary kill: neither OnComplete nor OnKill fires, so callbacks
// stays at 0. A sequence drops only the child whose target is gone and keeps its own timeline, so
// the survivor reaches 1 after the four frames and the closing callback still runs.
TEST(TweenTarget, DestroyedTargetKillsItsTweensQuietly) {
    auto* go = GameObject::Create("doomed");
    auto* tint = go->AddComponent<Tint>();
    Transform* survivor = NewTransform("survivor");
    int callbacks = 0;
    Tween move = Tween::Move(go->transform(), {1, 0, 0}, 1).OnComplete([&] { ++callbacks; }).OnKill([&] {
        ++callbacks;
    });
    Tween fade = Tween::Fade(tint, 0, 1).OnKill([&] { ++callbacks; });
    int seqCallbacks = 0;
    Tween seq = Tween::Sequence();
    seq.Append(Tween::Scale(go->transform(), 2, 1))
        .Join(Tween::LocalMove(survivor, {1, 0, 0}, 1).SetEase(Ease::Linear))
        .AppendCallback([&] { ++seqCallbacks; });
    Frames(1);
    Destroy(go);
    Frames(1);  // freed at the end of this frame
    Frames(2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(callbacks, 0);
    // The sequence goes on without the dead child.
    EXPECT_EQ(survivor->localPosition().x, 1);
    EXPECT_EQ(seqCallbacks, 1);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST(TweenTarget, LinkedValueTweenDiesWithItsOwner) {
    auto* owner = GameObject::Create("owner");
    float v = 0;
    // A getter and setter pair names no object the tween could watch, so SetLink supplies the one
    // whose destruction ends it.
    Tween t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1).SetEase(Ease::Linear).SetLink(owner);
    Frames(1);
    Destroy(owner);
    Frames(2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(v, 0.5f);  // the frame of the destroy still ran; none after
}

// Seeding before each run makes the random shake repeatable, so both runs must match frame by
// frame. The 24 frames of 1/60 s cover the whole 0.4 s, and the last one has to restore the rest
// position exactly.
TEST(Shake, EndsAtRestFadesOutAndReplaysWithTheSameSeed) {
    auto run = [](std::vector<Vec3>& out) {
        Random::Seed(42);
        Transform* tr = NewTransform();
        tr->SetLocalPosition({3, 4, 0});
        Tween::ShakePosition(tr, 0.4f, 0.1f, 70, 360, false, true);
        for (int i = 0; i < 24; ++i) {
            Loop::Frame(1.f / 60);
            out.push_back(tr->localPosition());
        }
    };
    std::vector<Vec3> first, second;
    run(first);
    run(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.back(), Vec3(3, 4, 0));
    // Compares the largest offset in the first six frames with that in the last six: fading out
    // has to at least halve it. The offset may never exceed the strength of 0.1, apart from float
    // rounding.
    float early = 0, late = 0, maxOff = 0;
    for (int i = 0; i < 24; ++i) {
        float d = Distance(first[i], {3, 4, 0});
        maxOff = std::max(maxOff, d);
        if (i < 6) early = std::max(early, d);
        if (i >= 18) late = std::max(late, d);
    }
    EXPECT_GT(early, 0.04f);
    EXPECT_LE(maxOff, 0.1f + 1e-5f);
    EXPECT_LT(late, early / 2);
}

TEST(Shake, ScaleShakeReturnsToItsScale) {
    Transform* tr = NewTransform();
    tr->SetLocalScale({2, 2, 1});
    Tween t = Tween::ShakeScale(tr, 0.5f, 0.3f, 20, 90, false);
    // The first frame is half of the 0.5 s and must show a changed scale; the second ends the
    // shake and must restore the scale exactly.
    Frames(1);
    EXPECT_NE(tr->localScale(), Vec3(2, 2, 1));
    Frames(1);
    EXPECT_EQ(tr->localScale(), Vec3(2, 2, 1));
    EXPECT_FALSE(t.IsActive());
}

TEST(PathTween, CatmullRomPassesThroughItsPointsAndEndsExactly) {
    Transform* tr = NewTransform();
    const std::vector<Vec3> pts{{1, 1, 0}, {2, 0, 1}, {3, 1, 0}};
    std::vector<Vec3> seen;
    Tween::Path(tr, pts, 1).SetEase(Ease::Linear).OnUpdate([&] { seen.push_back(tr->position()); });
    Frames(200, 1.f / 200);
    ASSERT_EQ(seen.size(), 200u);
    EXPECT_EQ(tr->position(), Vec3(3, 1, 0));
    // A frame need not land exactly on a path point, so the nearest sample is measured. The
    // straight legs from the origin total about 4.88, which puts 200 samples roughly 0.025 apart
    // on average, so 0.03 is about one step.
    for (Vec3 p : pts) {
        float best = 1e9f;
        for (Vec3 s : seen) best = std::min(best, Distance(s, p));
        EXPECT_LT(best, 0.03f) << p.x;
    }
}

TEST(PathTween, LinearLocalPathMovesAtConstantSpeed) {
    Transform* parent = NewTransform("p");
    parent->SetPosition({10, 0, 0});
    Transform* tr = GameObject::Create("c", parent)->transform();
    // Legs of length 3 and 1, relative to the start: a quarter of the time is three quarters of the first leg.
    Tween::Path(tr, {{3, 0, 0}, {3, 1, 0}}, 1, PathType::Linear, PathSpace::Local).SetRelative().SetEase(Ease::Linear);
    // The path is 4 units long and takes 1 s, so each frame covers 1 unit whatever the leg
    // lengths. Three frames reach the corner at (3, 0, 0) and the fourth covers the whole second
    // leg.
    Frames(1);
    EXPECT_NEAR(tr->localPosition().x, 1, 1e-6f);
    EXPECT_EQ(tr->localPosition().y, 0);
    Frames(2);
    EXPECT_EQ(tr->localPosition(), Vec3(3, 0, 0));
    Frames(1);
    EXPECT_EQ(tr->localPosition(), Vec3(3, 1, 0));
}

TEST(TweenCallbacks, KillingAndCreatingDuringTheUpdate) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    Transform* c = NewTransform("c");
    Tween later;  // made after the first, so updated after it in the same walk
    Tween made;
    Tween first = Tween::LocalMove(a, {1, 0, 0}, 0.25f).OnComplete([&] {
        later.Kill();
        made = Tween::LocalMove(c, {1, 0, 0}, 0.25f).SetEase(Ease::Linear);
    });
    later = Tween::LocalMove(b, {1, 0, 0}, 1);
    // Declared before it is assigned so that the callback can capture it by reference. The lambda
    // reads the handle only when a frame runs, and by then it refers to the live tween.
    Tween self;
    self = Tween::LocalMove(c, {0, 5, 0}, 1).OnUpdate([&] { self.Kill(); });
    Frames(1);
    EXPECT_EQ(b->localPosition().x, 0);        // killed before its turn
    EXPECT_EQ(c->localPosition().x, 0);        // made in a callback: waits for the next frame
    EXPECT_FALSE(self.IsActive());
    EXPECT_TRUE(made.IsActive());
    Frames(1);
    EXPECT_EQ(c->localPosition().x, 1);

    // KillAll from inside a callback, with more tweens behind it in the walk.
    int after = 0;
    // This tween completes on the first frame and runs before the one below it, whose update
    // callback must therefore never fire.
    Tween::LocalMove(a, {2, 0, 0}, 0.25f).OnComplete([] { Tween::KillAll(); });
    Tween::LocalMove(b, {2, 0, 0}, 1).OnUpdate([&] { ++after; });
    Frames(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST(TweenCallbacks, RestartOrRewindFromOnComplete) {
    Transform* finger = NewTransform("finger");
    int rounds = 0;
    Tween loop = Tween::Sequence();
    loop.AppendInterval(0.25f).Append(Tween::LocalMove(finger, {1, 0, 0}, 0.5f).SetEase(Ease::InOutCubic));
    // The restart happens while the tween is completing, so auto-kill must not remove it
    // afterwards. A round is 0.25 + 0.5 s, or three frames, and the next three frames complete a
    // second round.
    loop.OnComplete([&] {
        ++rounds;
        loop.Restart();
    });
    Frames(3);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(finger->localPosition().x, 0);  // restarted: back at the start of the move
    EXPECT_TRUE(loop.IsPlaying());
    Frames(3);
    EXPECT_EQ(rounds, 2);

    auto* tint = GameObject::Create("toast")->AddComponent<Tint>();
    tint->value.a = 0;
    Transform* toast = tint->transform();
    Tween show = Tween::Sequence();
    // The timeline lasts 0.5 + 1 + 1 = 2.5 s, or ten frames. Five frames end inside the interval
    // with the toast fully moved to 50; the tenth completes the sequence, and its callback rewinds
    // position and alpha to their initial 0.
    show.Append(Tween::Fade(tint, 1, 0.5f))
        .Join(Tween::LocalMove(toast, {0, 50, 0}, 0.5f).SetRelative())
        .AppendInterval(1)
        .Append(Tween::Fade(tint, 0, 1))
        .SetUpdate(true);
    show.OnComplete([&] { show.Rewind(); });
    Frames(5);
    EXPECT_FLOAT_EQ(toast->localPosition().y, 50);
    Frames(5);
    EXPECT_EQ(toast->localPosition().y, 0);
    EXPECT_EQ(tint->value.a, 0);
    EXPECT_FALSE(show.IsActive());  // rewound and done: not kept around
}

TEST(TweenLifetime, WorldResetKillsEverythingWithoutCallbacks) {
    Transform* tr = NewTransform();
    int callbacks = 0;
    Tween t = Tween::LocalMove(tr, {1, 0, 0}, 1).SetLoops(-1).OnKill([&] { ++callbacks; });
    Tween seq = Tween::Sequence();
    seq.AppendCallback([&] { ++callbacks; }).SetDelay(5);
    ResetWorld();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    // 25 frames are 6.25 s, longer than the 5 s delay, so a sequence that had survived the reset
    // would have run its callback by now.
    Frames(25);
    EXPECT_EQ(callbacks, 0);
}

TEST(TweenLifetime, SteadyStateUpdatesDoNotAllocate) {
    // With counting off, the counter would stay at 0 and the test would pass without measuring
    // anything, so it is skipped instead.
    if (!BP_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    std::vector<Transform*> walkers;
    float sink = 0;
    for (int i = 0; i < 50; ++i) {
        Transform* tr = NewTransform();
        Tween::Move(tr, {1, 2, 0}, 10).SetLoops(-1, LoopType::Yoyo).OnUpdate([&sink] { sink += 1; });
        Tween::ShakeScale(tr, 10, 0.2f, 20);
        // The path walker moves only along its path, so its position shows whether the path tween ran.
        Transform* walker = NewTransform();
        walkers.push_back(walker);
        Tween seq = Tween::Sequence();
        seq.Append(Tween::LocalRotate(walker, 90, 3))
            .AppendCallback([] {})
            .Append(Tween::Path(walker, {{1, 1, 0}, {2, 0, 0}}, 5));
        Tween::To([&sink] { return sink; }, [](float) {}, 1.f, 10);
    }
    // Past the rotations (3 s), so the paths have begun and the measured second falls inside them.
    Frames(190, 1.f / 60);
    const Vec3 pathBefore = walkers.front()->position();
    const long before = allocations.load();
    for (int i = 0; i < 60; ++i) {
        // Advances the clock and the tweens directly instead of through Loop::Frame, so that
        // allocations in other parts of the loop are not counted against the tweens.
        Time::BeginFrame(1.f / 60);
        Tween::Tick();
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(Distance(walkers.front()->position(), pathBefore), 0.1f) << "the paths ran while measured";
    // Four for each of the 50 rounds: move, shake, sequence and value tween. Children of a
    // sequence are not counted separately. The full count shows that nothing ended early and made
    // the measurement easier.
    EXPECT_EQ(Tween::ActiveCount(), 200);
}

}  // namespace
