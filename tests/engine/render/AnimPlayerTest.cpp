/*
 * Tests AnimPlayer on an object that has a SpriteRenderer. Most tests call Advance with chosen
 * seconds, so the expected times, scales and colours can be worked out by hand; one runs
 * Loop::Frame to cover the per-frame path. The fixture logs the name of every completed entry, and
 * the tests compare that log with the state of track 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/render/AnimPlayer.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

class AnimPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Neither the scale of 2 nor the alpha of 0.8 is 1, so a test can tell a value multiplied
        // onto the base from one that overwrites it.
        go->transform()->SetLocalScale({2, 2, 1});
        sprite->SetColor(Color(1, 1, 1, 0.8f));
        player->AddAnimation(Animation::Pulse("pulse", 1, 1, 1.5f));
        player->Complete.Add([this](const TrackEntry& e) { completed.push_back(e.name); });
    }
    // Members are initialised in the order they are declared, so `go` has to stay above the two
    // components made from it.
    GameObject* go = GameObject::Create("anim");
    SpriteRenderer* sprite = go->AddComponent<SpriteRenderer>();
    AnimPlayer* player = go->AddComponent<AnimPlayer>();
    std::vector<std::string> completed;
};

TEST_F(AnimPlayerTest, OnceCompletesOnceHoldsItsEndAndClearingRestores) {
    ASSERT_NE(player->SetAnimation(0, "pulse", false), nullptr);
    player->Advance(0.4f);
    // Scale 2 times the peak of 1.5 gives 3.
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 3.f) << "the peak multiplies the scale it started from";
    // 0.4 + 0.7 = 1.1 s runs past the 1 s length; the entry's time must stop at 1 and not show
    // 1.1.
    player->Advance(0.7f);
    EXPECT_EQ(completed, std::vector<std::string>{"pulse"});
    const TrackEntry* e = player->GetCurrent(0);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->complete);
    EXPECT_FLOAT_EQ(e->time, 1.f);
    player->Advance(5);
    EXPECT_EQ(completed.size(), 1u);
    player->ClearTrack(0);
    EXPECT_EQ(player->GetCurrent(0), nullptr);
    EXPECT_EQ(go->transform()->localScale(), Vec3(2, 2, 1));
}

TEST_F(AnimPlayerTest, LoopCompletesEveryRoundAndWraps) {
    player->SetAnimation(0, "pulse", true);
    // One step of 2.5 s crosses the ends at 1 s and 2 s, so Complete fires twice and 0.5 s of the
    // third round remains.
    player->Advance(2.5f);
    EXPECT_EQ(completed.size(), 2u);
    EXPECT_NEAR(player->GetCurrent(0)->time, 0.5f, 1e-5);
    // `complete` marks a finished one-shot; a looping entry keeps it false although Complete has
    // fired.
    EXPECT_FALSE(player->GetCurrent(0)->complete);
}

TEST_F(AnimPlayerTest, SettingTheRunningAnimationAgainDoesNotRestartIt) {
    player->AddAnimation(Animation::FadeOut("fade", 1));
    player->SetAnimation(0, "pulse", false);
    player->Advance(0.6f);
    player->SetAnimation(0, "pulse", false);
    EXPECT_NEAR(player->GetCurrent(0)->time, 0.6f, 1e-5);
    player->SetAnimation(0, "fade", false);
    EXPECT_EQ(player->GetCurrent(0)->name, "fade");
    EXPECT_EQ(player->GetCurrent(0)->time, 0.f);
    player->Advance(2);
    player->SetAnimation(0, "fade", false);
    EXPECT_EQ(player->GetCurrent(0)->time, 0.f) << "a finished once-animation plays again";
    // An unknown name returns null and leaves the current track as it was.
    EXPECT_EQ(player->SetAnimation(0, "no such animation", false), nullptr);
    EXPECT_EQ(player->GetCurrent(0)->name, "fade");
}

TEST_F(AnimPlayerTest, StartingAnimationPlaysOnTheFirstFrameWithItsLoopFlag) {
    // Define is static: `other` finds "idle" by name without an AddAnimation call of its own.
    AnimPlayer::Define(Animation::Pulse("idle", 0.5f));
    auto* other = GameObject::Create("other")->AddComponent<AnimPlayer>();
    other->startingAnimation = "idle";
    other->startingLoop = true;
    EXPECT_EQ(other->GetCurrent(0), nullptr);
    Loop::Frame(1.f / 60);
    ASSERT_NE(other->GetCurrent(0), nullptr);
    EXPECT_EQ(other->GetCurrent(0)->name, "idle");
    EXPECT_TRUE(other->GetCurrent(0)->loop);
    // Sixty more frames add about 1 s, which is two rounds of 0.5 s and well short of a third.
    for (int i = 0; i < 60; ++i) Loop::Frame(1.f / 60);
    EXPECT_EQ(other->GetCurrent(0)->completedLoops, 2) << "Update advances by the frame time";
}

TEST_F(AnimPlayerTest, AlphaTintAndFramesReachTheGraphic) {
    Animation a = Animation::Flash("hit", 1, Color(1, 0, 0));
    a.alpha = {{0, 1}, {1, 0.5f}};
    player->AddAnimation(a);
    player->SetAnimation(0, "hit", false);
    player->Advance(0.25f);
    Color c = sprite->color();
    EXPECT_FLOAT_EQ(c.g, 0.f);
    EXPECT_FLOAT_EQ(c.r, 1.f);
    // The alpha keys run from 1 to 0.5 over 1 s, so 0.25 s gives 0.875, which multiplies the
    // sprite's own 0.8 to give 0.7.
    EXPECT_NEAR(c.a, 0.8f * 0.875f, 1e-5);
    player->ClearTrack(0);
    EXPECT_EQ(sprite->color(), Color(1, 1, 1, 0.8f));

    // Four frames over 0.4 s last 0.1 s each, so every Advance below moves on by one frame until
    // the last.
    player->AddAnimation(Animation::Ripple("animation", 0.4f, Color::white(), 32, 4));
    player->SetAnimation(0, "animation", false);
    std::vector<SpritePtr> seen{sprite->sprite()};  // the first frame shows at once
    for (int i = 0; i < 4; ++i) {
        player->Advance(0.1f);
        seen.push_back(sprite->sprite());
    }
    ASSERT_NE(seen[0], nullptr);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(seen[i], seen[i + 1]) << i;
    EXPECT_EQ(seen[3], seen[4]) << "the last frame holds at the end";
    const PixelImage& ring = seen[1]->texture->pixels();
    EXPECT_EQ(ring.At(16, 16).a, 0) << "the centre of a ring is empty";
    int lit = 0;
    // The row through the centre cuts the ring on its left and right sides, hence at least two lit
    // pixels.
    for (int x = 0; x < 32; ++x) lit += ring.At(x, 16).a > 0;
    EXPECT_GE(lit, 2);
}

TEST_F(AnimPlayerTest, CompletionHandlersMayReplaceTheTrack) {
    player->AddAnimation(Animation::FadeIn("next", 1));
    player->Complete.Add([this](const TrackEntry& e) {
        if (e.name == "pulse") player->SetAnimation(0, "next", true);
    });
    player->SetAnimation(0, "pulse", true);
    // 3.5 s would hold three ends of "pulse", but the handler swaps the entry during the first.
    // The log has no "next" either, so the time left over is not spent on the new loop.
    player->Advance(3.5f);  // the first loop end switches; the remaining time is not replayed on "pulse"
    EXPECT_EQ(completed, std::vector<std::string>{"pulse"});
    EXPECT_EQ(player->GetCurrent(0)->name, "next");
}

}  // namespace
