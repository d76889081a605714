/*
 * Tests ParticleEffect mostly through Simulate with chosen steps, so the particle counts follow
 * from the lifetimes; the last test uses Loop::Frame. MakeBurst supplies an effect that emits 12
 * particles living 0.3 to 0.5 s, and each test changes its settings before calling Play. None can
 * have died at 0.25 s and all are gone by 0.55 s. The checks compare the particle list, the
 * sprites shown and the stop notifications.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Does not call Play, so callers can still change settings. Passing a parent makes the effect a
// child of another one.
ParticleEffect* MakeBurst(const char* name = "burst", Transform* parent = nullptr) {
    auto* fx = GameObject::Create(name, parent)->AddComponent<ParticleEffect>();
    fx->main.startLifetimeMin = 0.3f;
    fx->main.startLifetimeMax = 0.5f;
    fx->emission.burst = 12;
    return fx;
}

int SpritesShown(const ParticleEffect* fx) {
    int n = 0;
    // Counts only renderers that hold a sprite, so one kept for reuse with a null sprite does not
    // add to the sum.
    for (auto* sr : fx->gameObject()->GetComponentsInChildren<SpriteRenderer>()) n += sr->sprite() != nullptr;
    return n;
}

TEST(ParticleEffectTest, BurstLivesItsLifetimeThenStopsWithTheCallback) {
    auto* fx = MakeBurst();
    fx->stopAction = ParticleStopAction::Callback;
    int stops = 0;
    fx->stopped.Add([&] { ++stops; });
    fx->Play();
    EXPECT_EQ(fx->particleCount(), 12);
    EXPECT_EQ(SpritesShown(fx), 12) << "each particle is drawn as a sprite";
    fx->Simulate(0.25f);
    EXPECT_EQ(fx->particleCount(), 12);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(stops, 0);
    // 0.25 + 0.3 = 0.55 s is past the longest lifetime of 0.5 s, so the last particle dies within
    // this step and the stop is reported once.
    fx->Simulate(0.3f);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(SpritesShown(fx), 0);
    EXPECT_EQ(stops, 1);
    fx->Simulate(1);
    EXPECT_EQ(stops, 1);

    fx->Play();  // a stopped effect plays again, reusing its sprites
    EXPECT_EQ(fx->particleCount(), 12);
}

// What one stop action should leave behind: whether the object is still active itself, and whether
// it is marked destroyed.
struct StopCase {
    ParticleStopAction action;
    bool activeAfter, destroyedAfter;
};

TEST(ParticleEffectTest, StopActionsRunOnceTheLastParticleDies) {
    for (StopCase c : {StopCase{ParticleStopAction::None, true, false}, StopCase{ParticleStopAction::Disable, false, false},
                       StopCase{ParticleStopAction::Destroy, true, true}}) {
        auto* fx = MakeBurst();
        fx->stopAction = c.action;
        fx->Play();
        // Fetched before Simulate, because the Destroy action may end the effect along with its
        // object.
        GameObject* go = fx->gameObject();
        fx->Simulate(1);
        EXPECT_EQ(go->activeSelf(), c.activeAfter) << static_cast<int>(c.action);
        EXPECT_EQ(go->isDestroyed(), c.destroyedAfter) << static_cast<int>(c.action);
    }
}

TEST(ParticleEffectTest, LoopingEmitsUntilStoppedAndStopWithClearEndsAtOnce) {
    auto* fx = MakeBurst();
    fx->main.loop = true;
    fx->main.duration = 0.2f;
    // Without the burst, only the rate feeds the count checked below.
    fx->emission.burst = 0;
    fx->emission.rateOverTime = 50;
    fx->stopAction = ParticleStopAction::Callback;
    int stops = 0;
    fx->stopped.Add([&] { ++stops; });
    fx->Play();
    // One second covers five rounds of 0.2 s and twice the longest lifetime, so deaths balance
    // births: 50 per second times a mean of 0.4 s is about 20.
    for (int i = 0; i < 60; ++i) fx->Simulate(1.f / 60);
    EXPECT_TRUE(fx->isEmitting());
    EXPECT_NEAR(fx->particleCount(), 50 * 0.4, 4) << "alive: rate times mean lifetime";
    fx->Stop();
    EXPECT_GT(fx->particleCount(), 0) << "stopping emission lets live particles finish";
    fx->Simulate(0.6f);
    EXPECT_EQ(stops, 1);

    fx->Play();
    fx->Simulate(0.1f);
    // Clearing removes the particles and reports the stop inside this call; no Simulate is needed
    // for `stops` to reach 2.
    fx->Stop(true, true);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_EQ(stops, 2);
}

TEST(ParticleEffectTest, PlayReachesTheRectChildAndStartRotationTurnsTheParticles) {
    auto* fx = MakeBurst();
    auto* rect = MakeBurst("rect", fx->transform());
    fx->main.startRotation = 1.5707964f;
    fx->transform()->Find("rect")->gameObject()->GetComponent<ParticleEffect>()->main.startRotation = 1.5707964f;
    fx->Play();
    EXPECT_EQ(rect->particleCount(), 12);
    for (auto* e : {fx, rect}) {
        for (auto& p : e->particles()) EXPECT_FLOAT_EQ(p.rotation, 1.5707964f);
    }
    auto* sr = rect->gameObject()->GetComponentInChildren<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    // Particles store radians while the transform reports degrees: 1.5707964 is a quarter turn, or
    // 90.
    EXPECT_NEAR(sr->transform()->localRotationZ(), 90.f, 1e-3);
    fx->Stop(false, true);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_EQ(rect->particleCount(), 12) << "without children only the effect itself stops";
}

TEST(ParticleEffectTest, LineSweepRunsAlongTheLine) {
    auto* fx = MakeBurst();
    fx->emission.burst = 0;
    fx->emission.rateOverTime = 100;
    fx->main.duration = 0.5f;
    // With no speed, particles stay where they were emitted, so their x shows where the sweep was
    // at that time.
    fx->main.startSpeedMin = fx->main.startSpeedMax = 0;
    fx->shape.shape = ParticleShape::Line;
    fx->shape.length = 8;
    fx->shape.sweep = true;
    fx->Play();
    // The line of length 8 is centred on the effect, from -4 to 4, so -5 lies before its start.
    // Over the 0.5 s duration each 0.1 s step sweeps 1.6 units, and the fifth ends near 4.
    float lastX = -5;
    for (int i = 0; i < 5; ++i) {
        fx->Simulate(0.1f);
        ASSERT_FALSE(fx->particles().empty());
        float x = fx->particles().back().position.x;
        EXPECT_GT(x, lastX);
        EXPECT_LE(x, 4.f);
        lastX = x;
    }
    EXPECT_NEAR(lastX, 4.f, 0.1f);
}

TEST(ParticleEffectTest, SameSeedSameParticles) {
    auto run = [] {
        // Seeding inside the run gives both effects the same random sequence; the second would
        // otherwise carry on where the first stopped.
        Random::Seed(7);
        auto* fx = MakeBurst();
        fx->shape.shape = ParticleShape::Circle;
        fx->main.gravity = 3;
        fx->Play();
        fx->Simulate(0.2f);
        std::vector<float> out;
        for (auto& p : fx->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.size});
        return out;
    };
    auto a = run();
    auto b = run();
    EXPECT_EQ(a, b);
    // 12 particles with 3 floats each; 0.2 s is below the shortest lifetime, so none is missing.
    EXPECT_EQ(a.size(), 36u);
}

TEST(ParticleEffectTest, UpdateAdvancesByTheFrameAndDisablingClears) {
    auto* fx = MakeBurst();
    fx->playOnAwake = true;
    Loop::Frame(1.f / 60);
    EXPECT_TRUE(fx->isPlaying());
    // Forty frames are about 0.67 s, longer than any particle lives.
    for (int i = 0; i < 40; ++i) Loop::Frame(1.f / 60);
    EXPECT_FALSE(fx->isPlaying());
    fx->Play();
    fx->gameObject()->SetActive(false);
    // Checked without another frame, so the clearing has to happen as the object is deactivated.
    EXPECT_EQ(fx->particleCount(), 0);
}

}  // namespace
