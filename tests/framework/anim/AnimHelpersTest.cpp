/*
 * Drives three animation helpers by stepping the engine loop with fixed frame times, then reads
 * back what they left on the game object, the player or the singleton. Elapsed time is the frame
 * count times the step, and the expected positions, clip names and averages are worked out from
 * it.
 */
#include <gtest/gtest.h>

#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/render/AnimPlayer.h"
#include "framework/anim/BezierMove.h"
#include "framework/anim/SkeletonAutoPlay.h"
#include "framework/anim/UIFps.h"

using namespace TamoFramework;

namespace {

void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) engine::Loop::Frame(dt);
}

TEST(BezierMove, FollowsTheSampledCurveToExactlyItsEnd) {
    auto* go = engine::GameObject::Create("coin");
    auto* mover = go->AddComponent<BezierMove>();
    bool done = false;
    mover->DoBezier({0, 2, 0}, {2, 0, 0}, 0.5f, 3).OnComplete([&] { done = true; });
    EXPECT_EQ(mover->_pointCount, 3);
    Frames(10);
    // After 10 frames 0.17 s of the 0.5 s move have passed. The later 40 bring the total to 0.83
    // s, so the end point can be compared exactly.
    engine::Vec3 mid = go->transform()->position();
    EXPECT_GT(mid.y, 0.5f);  // bends through the control point's side
    Frames(40);
    EXPECT_TRUE(done);
    EXPECT_EQ(go->transform()->position(), (engine::Vec3{2, 0, 0}));
}

TEST(SkeletonAutoPlay, PlaysOneFrameAfterActivationAndKeepsTheCurrentName) {
    auto* go = engine::GameObject::Create("anim");
    // Kept inactive until the clips and starting fields are set, since activation is what triggers
    // the playback.
    go->SetActive(false);
    auto* player = go->AddComponent<engine::AnimPlayer>();
    player->AddAnimation(engine::Animation::Pulse("idle", 1));
    player->AddAnimation(engine::Animation::Pulse("win", 1));
    player->startingAnimation = "idle";
    player->startingLoop = true;
    auto* auto_ = go->AddComponent<SkeletonAnimationAutoPlay>();
    go->SetActive(true);
    Frames(2);
    ASSERT_NE(player->GetCurrent(0), nullptr);
    EXPECT_EQ(player->GetCurrent(0)->name, "idle");
    Frames(20);
    float t = player->GetCurrent(0)->time;
    auto_->SetAnimation("idle");  // the current name: not restarted
    EXPECT_FLOAT_EQ(player->GetCurrent(0)->time, t);
    auto_->SetAnimation("win");
    EXPECT_EQ(player->GetCurrent(0)->name, "win");
    EXPECT_TRUE(player->GetCurrent(0)->loop);
}

TEST(UIFps, AveragesOverHalfASecondOfRealTime) {
    UIFps::Instance()->Init();
    Frames(40);  // 0.67 s at 60 frames a second
    EXPECT_EQ(UIFps::Instance()->textData, "FPS:60.00");
    EXPECT_EQ(UIFps::Instance()->color, engine::Color::Hex(0x00FF00));
    // 60 frames of 1/15 s make 4 s, so the half-second window no longer holds a fast frame and the
    // text reads exactly 15.00.
    Frames(60, 1.f / 15);
    EXPECT_EQ(UIFps::Instance()->textData, "FPS:15.00");
    EXPECT_EQ(UIFps::Instance()->color, engine::Color::Hex(0xFF0000));
}

}  // namespace
