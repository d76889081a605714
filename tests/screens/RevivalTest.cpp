/*
 * Drives the revival offer from a jammed board to its end and checks whether the game goes on or
 * is over. Offer puts the game into the Revival state and waits for the popup; a test then answers
 * with Revival or GiveUp, or lets the countdown run, while Ad plays the host's video messages.
 * InstallHost has to come before Revival in tests that send those messages themselves, because
 * without a host the reward arrives at once. FramesUntilClosed lets the popup finish closing
 * before the outcome is read.
 */
#include "tests/screens/ScreenFixture.h"

#include <optional>

#include "game/GameManager.h"
#include "platform/AdManager.h"
#include "screens/RevivalBorderUI.h"
#include "tests/game/FakeHost.h"

namespace game_test {
namespace {

class Revival : public ScreenFixture {
protected:
    // Jams the board past the score threshold and runs frames until the offer opens, 1.5 s later.
    RevivalBorderUI* Offer(int reliveMax = 1) {
        // Raises the score to at least 300 but keeps a higher one, so a second offer in the same
        // game does not lower it.
        save().curScore = std::max(save().curScore, 300);
        JamTheBoard(true, reliveMax);
        // The state changes with the put itself; the popup alone waits for the 90 frames.
        EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Revival);
        int frames = 0;
        while (!Showing<RevivalBorderUI>() && frames < kOfferFrames) Frame(), ++frames;
        EXPECT_NEAR(frames, 90, 1);
        return Showing<RevivalBorderUI>();
    }
    void InstallHost() {
        // The host is created first so that it is in place when Init runs.
        host.emplace();
        AdManager::Instance()->Init();
    }
    // A failed ASSERT_TRUE ends this helper only, not the test that called it.
    static void Ad(const char* method) { ASSERT_TRUE(engine::SendMessage("AdManager", method, "Video")); }
    // Runs frames until the offer is gone (or a limit far past any countdown).
    static int FramesUntilClosed() {
        int n = 0;
        while (Showing<RevivalBorderUI>() && n < 3000) Frame(), ++n;
        return n;
    }

    std::optional<FakeHost> host;
};

TEST_F(Revival, OutsideTheRewardEditionTheGameEndsWithoutAnOffer) {
    save().curScore = 300;
    // One revival is allowed by default and the score is the 300 that Offer uses, so the edition
    // alone rules out the offer.
    JamTheBoard(false);
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Over);
    Frame(kOfferFrames);
    EXPECT_EQ(Showing<RevivalBorderUI>(), nullptr);
}

struct VideoEnd {
    const char* what;
    // OnAdShowEnd is the message that earns the revival; OnAdClose without it does not.
    std::vector<const char*> host;  // the host's answers to the video, in order
    bool revived;
};

class RevivalVideo : public Revival, public ::testing::WithParamInterface<VideoEnd> {};

TEST_P(RevivalVideo, OnlyAWatchedVideoRevivesAndEveryOtherEndFinishesTheGame) {
    InstallHost();
    RevivalBorderUI* offer = Offer();
    ASSERT_NE(offer, nullptr);
    offer->Revival();
    EXPECT_EQ(host->Texts("showVideo"), std::vector<std::string>{"20117"});
    // The messages arrive back to back, with no frame run between them.
    for (const char* m : GetParam().host) Ad(m);
    FramesUntilClosed();
    EXPECT_EQ(Showing<RevivalBorderUI>(), nullptr) << "the offer always ends";
    const bool revived = GetParam().revived;
    EXPECT_EQ(GameDataManager::gameProcess(), revived ? GameProcess::Gameing : GameProcess::Over);
    EXPECT_EQ(save().isLoseOnce, revived);
    // The 3 x 3 left by the jam fits nowhere, so TrayFits turns true only if the revival changes
    // the tray or the board.
    EXPECT_EQ(TrayFits(), revived) << "a revived game gets a tray that fits";
    // The offer itself is counted, so one whose video failed uses up a revival too.
    EXPECT_EQ(save().reliveTimes, 1);
}

INSTANTIATE_TEST_SUITE_P(Ends, RevivalVideo,
                         ::testing::Values(VideoEnd{"watched", {"OnAdShow", "OnAdShowEnd", "OnAdClose"}, true},
                                           VideoEnd{"closedEarly", {"OnAdShow", "OnAdClose"}, false},
                                           VideoEnd{"failedToLoad", {"OnAdLoadFailed"}, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Revival, TheCountdownShowsTenToOneThenZeroAndEndsTheGame) {
    RevivalBorderUI* offer = Offer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->txtCountDown->text(), "10");
    // The clock opens at 9.99 s and the text rounds up: 9.99 reads 10, and 4.99 reads 5 after the
    // 500 steps below.
    EXPECT_NEAR(offer->imgCountDown->fillAmount(), 0.999f, 1e-4f);
    Frame(500);  // one step of 0.01 a frame
    EXPECT_EQ(offer->txtCountDown->text(), "5");  // 4.99 s left
    EXPECT_NEAR(offer->imgCountDown->fillAmount(), (9.99f - 5.f) / 10, 2e-3f);
    // 999 steps in all, then the close.
    int more = 0;
    while (offer->imgCountDown->fillAmount() > 0 && more < 1000) Frame(), ++more;
    // 999 steps less the 500 already run leave 499.
    EXPECT_NEAR(more, 499, 2);
    EXPECT_EQ(offer->txtCountDown->text(), "0");
    FramesUntilClosed();
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Over);
}

TEST_F(Revival, TheCountdownHoldsWhileTheHostShowsTheVideo) {
    InstallHost();
    RevivalBorderUI* offer = Offer();
    ASSERT_NE(offer, nullptr);
    offer->Revival();
    Ad("OnAdShow");
    engine::BroadcastApplicationPause(true);  // the host's video covers the game
    const std::string shown = offer->txtCountDown->text();
    Frame(1500);  // longer than the whole countdown
    EXPECT_EQ(offer->txtCountDown->text(), shown);
    // The reward arrives while the game is still paused and must count once it resumes.
    Ad("OnAdShowEnd");
    engine::BroadcastApplicationPause(false);
    FramesUntilClosed();
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Gameing);
}

TEST_F(Revival, ARewardAfterTheOfferEndedChangesNothing) {
    InstallHost();
    RevivalBorderUI* offer = Offer();
    ASSERT_NE(offer, nullptr);
    offer->Revival();
    // Neither OnAdShow nor a pause is sent here, so the countdown keeps running after Revival()
    // and ends the game.
    FramesUntilClosed();  // the countdown runs out while the video plays on
    ASSERT_EQ(GameDataManager::gameProcess(), GameProcess::Over);
    Ad("OnAdShowEnd");
    Frame();
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Over);
    EXPECT_FALSE(save().isLoseOnce);
}

TEST_F(Revival, GiveUpAppearsAfterOneAndAHalfSecondsAtEveryOpeningAndEndsTheGame) {
    // No host: the video's reward comes at once, so the first offer revives and a second one follows.
    RevivalBorderUI* offer = Offer(2);
    ASSERT_NE(offer, nullptr);
    offer->Revival();
    FramesUntilClosed();
    ASSERT_EQ(GameDataManager::gameProcess(), GameProcess::Gameing);

    // The first offer used one revival, so a second in the same game needs a limit of 2.
    offer = Offer(2);
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->btnClose->activeSelf());
    // 1.5 s are 90 frames: the button is still hidden after 88 and shown after 91. Checking this
    // on the second opening proves that the delay starts afresh.
    Frame(88);
    EXPECT_FALSE(offer->btnClose->activeSelf());
    Frame(3);
    EXPECT_TRUE(offer->btnClose->activeSelf());
    offer->GiveUp();
    EXPECT_LT(FramesUntilClosed(), kCloseFrames);
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Over);
    EXPECT_EQ(save().reliveTimes, 2);
}

TEST_F(Revival, ARestartBeforeTheOfferOpensDropsIt) {
    save().curScore = 300;
    JamTheBoard(true);
    ASSERT_EQ(GameDataManager::gameProcess(), GameProcess::Revival);
    // The restart falls inside the 1.5 s wait, and the 92 frames after it run past the moment the
    // offer would have opened.
    GameManager::inst->Restart();
    Frame(kOfferFrames);
    EXPECT_EQ(Showing<RevivalBorderUI>(), nullptr);
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Gameing);
}

}  // namespace
}  // namespace game_test
