/*
 * Checks the ad code in both directions: calls on AdManager must arrive as recorded FakeHost
 * calls, and host messages sent to it by name must come back as rewards, close events, tracking
 * counts or a masked game. Tests that need a host create the FakeHost before AdManager gets its
 * helper. The Ads tests move their own clock by hand, while the AdsInGame tests check what an ad
 * does to puts and to the board's timer.
 */
#include "tests/game/GameFixture.h"

#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "platform/AdManager.h"
#include "platform/TrackManager.h"
#include "tests/game/FakeHost.h"

namespace game_test {
namespace {

class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        ads = AdManager::Instance();
        ads->Init(std::make_unique<CpAdHelper>());
        // AdManager reads the time through this hook, so a test can be away for minutes without
        // waiting.
        ads->now = [this] { return clock; };
        AdManager::videoCloseEvent.Add([this] { ++closes; });
    }
    // A failed ASSERT here leaves this helper but not the calling test, which runs on with the
    // failure recorded.
    void Host(const char* method, const char* type) { ASSERT_TRUE(engine::SendMessage("AdManager", method, type)); }
    // The clock moves between the two broadcasts, so the resume sees exactly this many seconds
    // away.
    void PauseFor(std::time_t seconds) {
        engine::BroadcastApplicationPause(true);
        clock += seconds;
        engine::BroadcastApplicationPause(false);
    }

    FakeHost host;
    AdManager* ads = nullptr;
    std::time_t clock = 1'700'000'000;
    int closes = 0;
};

// Both the end and the close message raise videoCloseEvent, hence two closes, but the reward
// callback is used up by the first.
TEST_F(Ads, AVideoCallbackRunsOnceAtItsEnd) {
    int rewards = 0;
    ads->ShowVideo("20117", [&] { ++rewards; });
    EXPECT_EQ(host.Texts("showVideo"), std::vector<std::string>{"20117"});
    EXPECT_EQ(rewards, 0);
    Host("OnAdShowEnd", "Video");
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
    Host("OnAdClose", "Video");
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 2);
}

// Callback 1 is replaced before its video ends and callback 3 is dropped by the failure, which
// leaves just 2.
TEST_F(Ads, ASecondVideoReplacesTheFirstCallbackAndAFailedOneGrantsNothing) {
    std::vector<int> granted;
    ads->ShowVideo("20116", [&] { granted.push_back(1); });
    ads->ShowVideo("20117", [&] { granted.push_back(2); });
    Host("OnAdShowEnd", "Video");
    ads->ShowVideo("20115", [&] { granted.push_back(3); });
    Host("OnAdLoadFailed", "Video");
    EXPECT_EQ(granted, std::vector<int>{2});
}

TEST_F(Ads, HotSplashNeedsTenSecondsAwayAfterAnEarlierReturn) {
    PauseFor(60);  // the first return after launch never shows one
    PauseFor(9);
    EXPECT_TRUE(host.Of("showHotSplash").empty());
    PauseFor(10);
    // Ten seconds is inclusive: 9 gave nothing, 10 gives one.
    EXPECT_EQ(host.Of("showHotSplash").size(), 1u);
    // A return after one of these ads, or after a click on a native one, adds no splash even at
    // 120 seconds, so the count stays at one.
    for (const char* type : {"Video", "Interstitial", "VideoInterstitial"}) {
        Host("OnAdShow", type);
        PauseFor(120);
    }
    Host("OnAdClick", "Native");
    PauseFor(120);
    EXPECT_EQ(host.Of("showHotSplash").size(), 1u);
}

TEST_F(Ads, AMissingPauseTimeCountsAsNow) {
    // Uses up the first return, so that the missing time alone decides the result below.
    PauseFor(0);
    engine::Prefs::DeleteKey(AdManager::kPauseTime);
    engine::BroadcastApplicationPause(false);
    EXPECT_TRUE(host.Of("showHotSplash").empty());
}

// The second request is swallowed while a banner is up; hiding it lets the third through, which
// makes two.
TEST_F(Ads, TheBannerIsAskedForOnceUntilHidden) {
    ads->ShowBanner(false);
    ads->ShowBanner(true);
    ads->HideBanner();
    ads->ShowBanner(false);
    ASSERT_EQ(host.Of("showBanner").size(), 2u);
    EXPECT_EQ(std::get<int>(host.Of("showBanner")[0].args.at(0)), 0);
    EXPECT_EQ(host.Of("hideBanner").size(), 1u);
}

// A native ad counts as an interstitial, and a video counts at its end.
TEST_F(Ads, TheVideoInterstitialSendsNoPlacementAndAdsAreTracked) {
    TrackManager::Instance()->Init(std::make_unique<CpTrackHelper>());
    ads->ShowVideoInterstitial("x");
    EXPECT_TRUE(host.Of("showVideoInterstitial").at(0).args.empty());
    Host("OnAdShow", "Splash");
    Host("OnAdShow", "Native");
    Host("OnAdShowEnd", "Video");
    EXPECT_EQ(host.Texts("userAdd"), (std::vector<std::string>{R"({"splash_times":1})", R"({"interstitial_times":1})",
                                                               R"({"reward_video_times":1})"}));
}

// 50 frames are about 0.83 s, short of the 1 s delay; 20 more reach about 1.17 s.
TEST_F(Ads, ADelayedInterstitialWaitsForGameTime) {
    ads->ShowInterstitial(1.f, "20120");
    for (int i = 0; i < 50; ++i) engine::Loop::Frame(1.f / 60);
    EXPECT_TRUE(host.Of("showInterstitial").empty());
    for (int i = 0; i < 20; ++i) engine::Loop::Frame(1.f / 60);
    EXPECT_EQ(host.Texts("showInterstitial"), std::vector<std::string>{"20120"});
}

TEST(AdMaskTest, OnlyTheVisibleMaskStopsTheGameAndHideRestoresItsTimeScale) {
    engine::Time::SetTimeScale(0.5f);
    AdMask::Instance()->ShowEmpty();
    EXPECT_TRUE(AdMask::isMasking);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    AdMask::Instance()->Show();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    AdMask::Instance()->Hide();
    EXPECT_FALSE(AdMask::isMasking);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // The time scale is global, so it is put back for later tests.
    engine::Time::SetTimeScale(1);
}

// With no host to report the video's end, the callback runs inside ShowVideo.
TEST(AdsOffDevice, AVideoIsGrantedAtOnce) {
    int rewards = 0;
    AdManager::Instance()->ShowVideo("20117", [&] { ++rewards; });
    EXPECT_EQ(rewards, 1);
}

using AdsInGame = GameFixture;

TEST_F(AdsInGame, AnInterstitialBlocksPutsUntilItCloses) {
    FakeHost host;
    AdManager::Instance()->Init(std::make_unique<CpAdHelper>());
    BoardOf({});
    Tray({1, 1, 1});
    ASSERT_TRUE(engine::SendMessage("AdManager", "OnAdShow", "Interstitial"));
    EXPECT_TRUE(AdMask::isMasking);
    Put(0, 0, 0);
    EXPECT_EQ(Filled(), 0);
    engine::SendMessage("AdManager", "OnAdClose", "Interstitial");
    EXPECT_FALSE(AdMask::isMasking);
    // The refused group stayed in the tray, so the same put now succeeds.
    Put(0, 0, 0);
    EXPECT_EQ(Filled(), 1);
}

TEST_F(AdsInGame, AnInterstitialShownInGameRestartsTheBoardTimer) {
    FakeHost host;
    AdManager::Instance()->Init(std::make_unique<CpAdHelper>());
    Frame(120);
    engine::SendMessage("AdManager", "OnAdShow", "Native");
    EXPECT_FLOAT_EQ(field()._adCountDown, 0);
    EXPECT_FALSE(field()._adIsReady);
}

TEST_F(AdsInGame, AnUsedUpTrayShowsTheDueInterstitialFromTheSecondGameOn) {
    FakeHost host;
    AdManager::Instance()->Init(std::make_unique<CpAdHelper>());
    BoardOf({});
    for (int gameCount : {1, 2}) {
        UserGameDataManager::Instance()->data.gameCount = gameCount;
        field()._adIsReady = true;
        Tray({1});
        // The tray holds one group, so this put empties it; using gameCount as a coordinate gives
        // each pass its own square.
        Put(0, gameCount, 0);
    }
    EXPECT_EQ(host.Texts("showOptimizedInter"), std::vector<std::string>{"Game"});
}

}  // namespace
}  // namespace game_test
