/*
 * Checks the messages that the game's tracking and bridge calls hand to the Android host.
 * GameTrackHelper's calls go through the helper installed in TrackManager and arrive at FakeHost,
 * which records each call with its JSON text. The tests compare that text literally, so key order
 * and number format count as well as values. The last tests take away the host, the answer's type
 * or the helper in turn.
 */
#include <gtest/gtest.h>

#include "platform/TrackManager.h"
#include "tests/game/FakeHost.h"

namespace game_test {
using namespace game;

class Tracking : public ::testing::Test {
protected:
    // TrackManager is one shared instance and another test here sets its helper to null, so each
    // test installs a fresh one.
    void SetUp() override { TrackManager::Instance()->Init(std::make_unique<CpTrackHelper>()); }
    FakeHost host;
};

TEST_F(Tracking, EventsAreArraysWithParametersOnlyWhenGiven) {
    GameTrackHelper::Track("rank_trigger");
    GameTrackHelper::Guide(1);
    GameTrackHelper::GetRedPacket(0.35, "game");
    // An event without parameters is an array of one element, with no empty object after the name.
    EXPECT_EQ(host.Texts("track"), (std::vector<std::string>{R"(["rank_trigger"])", R"(["guide",{"guide_step":1}])",
                                                             R"(["getCash",{"red_value":0.35,"red_type":"game"}])"}));
    EXPECT_EQ(host.calls.at(0).className, "com.veltro.utils.TrackManager");
}

TEST_F(Tracking, GameOverKeepsTheParameterOrderAndTypes) {
    GameTrackHelper::GameOver({.duration = 95, .step = 30, .crush = 12, .lots_crush2 = 3, .lots_crush3 = 1,
                               .lots_crush4 = 0, .score = 480, .refreshItem = 2, .is_revival = true, .is_first = false,
                               .combo_count = 7, .combo_max = 4});
    EXPECT_EQ(host.Texts("track").at(0),
              R"(["game_over",{"duration":95,"step":30,"crush":12,"lots_crush2":3,"lots_crush3":1,"lots_crush4":0,)"
              R"("score":480,"refreshItem":2,"is_revival":true,"is_first":false,"combo_count":7,"combo_max":4}])");
}

TEST_F(Tracking, UserPropertiesAreIncrementsOfOne) {
    GameTrackHelper::TotalGame(1);
    GameTrackHelper::RewardVideoTimes(1);
    GameTrackHelper::InterstitialTimes(1);
    GameTrackHelper::SplashTimes(1);
    // User properties go to a method of their own, as a bare object without the event array.
    EXPECT_EQ(host.Texts("userAdd"), (std::vector<std::string>{R"({"total_game":1})", R"({"reward_video_times":1})",
                                                               R"({"interstitial_times":1})", R"({"splash_times":1})"}));
}

TEST(HostBridge, WithoutAHostEveryCallAnswersFalseOrNothing) {
    EXPECT_FALSE(AndroidHelper::HasHost());
    EXPECT_FALSE(AndroidHelper::CallAndroidStaticBool("com.veltro.helper.AdManager", "isVideoReady"));
    EXPECT_EQ(AndroidHelper::CallAndroidStaticString("com.veltro.helper.PlatformHelper", "getData"), std::nullopt);
}

TEST(HostBridge, AWrongAnswerTypeReadsAsFalseOrNothing) {
    FakeHost host;
    // The text "true" is not taken for a boolean, nor the boolean below for text.
    host.answers["isVideoReady"] = std::string("true");
    host.answers["getData"] = true;
    EXPECT_FALSE(AndroidHelper::CallAndroidStaticBool("c", "isVideoReady"));
    EXPECT_EQ(AndroidHelper::CallAndroidStaticString("c", "getData"), std::nullopt);
}

TEST(TrackingWithoutHelper, EventsAreDropped) {
    FakeHost host;
    // The host is present, so an empty call list can only come from the missing helper.
    TrackManager::Instance()->Init(nullptr);
    GameTrackHelper::Track("game_start");
    EXPECT_TRUE(host.calls.empty());
}
}  // namespace game_test
