// The opening packet (offered when the game configuration arrives) and the online packet (the HUD
// button): unlocked by a watched video, the balance the service sends, the forced video of untaken
// opening packets, the online cooldown.
#include <gtest/gtest.h>

#include "framework/time/TimeManager.h"
#include "game/GameManager.h"
#include "rewards/RedEnvelope.h"
#include "rewards/RedEnvelopeBorder.h"
#include "tests/rewards/PacketFixture.h"

namespace game_test {
namespace {

using game::RedEnvelope;
using game::RedEnvelopeBorder;
using TamoFramework::GameTips;
using TamoFramework::TimeManager;

// Brings up the opening packet directly or through the arriving game information, and the online
// packet through the HUD button, then drives the popup both share. GetRedEnvelope on the popup
// starts a video; once it has been watched the grant request goes out, and the reply's money
// becomes the balance. Open(true) gives the opening kind. The count of untaken opening packets
// outlives a close, so tests that open several depend on their order.
class Envelope : public PacketFixture {
protected:
    void SetUp() override {
        PacketFixture::SetUp();
        once().startRedLeft = 1;
        once().onlineRedLeft = 2;
        // The two amounts differ so that they can be told apart: money, 5.5, is the new balance,
        // and reward_money, 0.3, ends up in the popup's cashCount.
        host->replies["requestStartRed"] = Reply::Ok(R"({"money":5.5,"reward_money":0.3})");
        host->replies["requestOnlineRed"] =
            Reply::Ok(R"({"money":6,"reward_money":0.5,"next_max_money":0.8,"remain_num":1,"time":"60"})");
    }
    // Waits out the sign-in delay, so that a test can check that the page was not asked for as
    // well as that it was.
    static void GameInfoArrives() {
        GameManager::inst->OnGameInfoResponse();
        Frame(kSignInFrames);
    }
    static constexpr int kSignInFrames = 62;  // the HUD opens the sign-in page 1 s after it is asked to
    // Passes null through, so a caller may hand over an unchecked popup and assert on the result.
    // It waits for the popup to close, so it suits a granted packet; a refused one stays open.
    static RedEnvelopeBorder* Take(RedEnvelopeBorder* popup) {
        if (!popup) return nullptr;
        popup->GetRedEnvelope();
        WatchVideo();
        Frame(2);
        UntilClosed<RedEnvelopeBorder>();
        return popup;
    }
    // Needs an open popup, as it is not checked for null. Giving up an opening packet counts it as
    // untaken and may play the forced video.
    static void GiveUp(RedEnvelopeBorder* popup) {
        popup->ClickClose();
        UntilClosed<RedEnvelopeBorder>();
    }
    static RedEnvelope& button() { return *RedEnvelope::instance; }
};

struct Offer {
    const char* what;
    bool tutorialDone, rewardEdition, shownThisGame;
    int startRedLeft;
    bool offered;
};

class StartOffer : public Envelope, public ::testing::WithParamInterface<Offer> {};

TEST_P(StartOffer, TheOpeningPacketIsOfferedOncePerGameThenTheSignInPage) {
    const Offer& o = GetParam();
    UserGameDataManager::Instance()->data.tutorialStep = o.tutorialDone ? 1 : 0;
    Edition(o.rewardEdition);
    save().isShowStartRed = o.shownThisGame;
    once().startRedLeft = o.startRedLeft;
    GameInfoArrives();
    RedEnvelopeBorder* popup = Showing<RedEnvelopeBorder>();
    EXPECT_EQ(popup != nullptr, o.offered);
    // Without an offer the sign-in page is due at once, but only after the tutorial and in the
    // reward edition: alreadyShown and noneLeft expect 1 request, plainEdition and inTheTutorial
    // 0. An open offer holds the page back, so due expects 0 here.
    const bool signInAtOnce = o.tutorialDone && o.rewardEdition && !o.offered;
    EXPECT_EQ(Sent("goSignIn"), signInAtOnce ? 1u : 0u);
    if (!popup) return;
    EXPECT_TRUE(save().isShowStartRed);
    EXPECT_EQ(Texts(popup).front(), "开局红包");
    GiveUp(popup);
    Frame(kSignInFrames);
    EXPECT_EQ(Sent("goSignIn"), 1u) << "the sign-in page follows the offer";
}

// An offer needs all four conditions; each refused row breaks exactly one of them.
INSTANTIATE_TEST_SUITE_P(Cases, StartOffer,
                         ::testing::Values(Offer{"due", true, true, false, 1, true},
                                           Offer{"alreadyShown", true, true, true, 1, false},
                                           Offer{"noneLeft", true, true, false, 0, false},
                                           Offer{"plainEdition", true, false, false, 1, false},
                                           Offer{"inTheTutorial", false, true, false, 1, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Envelope, TheMaximumShowsFromOneYuan) {
    struct Case {
        float max;
        const char* shown;  // none: hidden
    };
    // The limit is inclusive: 0.8 hides the label, exactly 1 shows it. Amounts print without
    // padding zeros, and 2.125 is not rounded.
    for (Case c : {Case{0.8f, nullptr}, Case{1, "1元"}, Case{2.125f, "2.125元"}, Case{1.5f, "1.5元"}}) {
        once().startRedMaxMoney = c.max;
        RedEnvelopeBorder* popup = RedEnvelopeBorder::Open(true);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->maxMoneyLabel->gameObject()->activeSelf(), c.shown != nullptr) << c.max;
        if (c.shown) {
            EXPECT_EQ(popup->maxMoneyLabel->text(), c.shown);
        }
        GiveUp(popup);
    }
}

TEST_F(Envelope, TheOpeningPacketComesOnlyAfterAWatchedVideoWithTheServiceBalance) {
    RedEnvelopeBorder* popup = RedEnvelopeBorder::Open(true);
    ASSERT_NE(popup, nullptr);
    popup->GetRedEnvelope();
    CloseVideoEarly();
    Frame(2);
    EXPECT_EQ(Sent("requestStartRed"), 0u) << "a video closed early grants nothing";
    ASSERT_NE(Showing<RedEnvelopeBorder>(), nullptr);
    // The same popup must accept a second try, hence 20113 twice but a single request.
    Take(popup);
    EXPECT_EQ(Videos(), (std::vector<std::string>{"20113", "20113"}));
    EXPECT_EQ(Sent("requestStartRed"), 1u);
    EXPECT_FLOAT_EQ(balance(), 5.5f);
    EXPECT_EQ(hudBalance(), "5.5");
    EXPECT_FLOAT_EQ(popup->cashCount, 0.3f);
    EXPECT_TRUE(RedEnvelopeBorder::isGet);
    EXPECT_EQ(Showing<RedEnvelopeBorder>(), nullptr);
}

TEST_F(Envelope, ARefusedOpeningPacketToastsTheServerMessageAndChangesNothing) {
    host->replies["requestStartRed"] = Reply::Fail(403, "开局红包已领取");
    const float before = balance();
    RedEnvelopeBorder* popup = RedEnvelopeBorder::Open(true);
    ASSERT_NE(popup, nullptr);
    // The steps are spelled out instead of calling Take, which waits for a close that a refusal
    // does not bring.
    popup->GetRedEnvelope();
    WatchVideo();
    Frame(2);
    EXPECT_EQ(GameTips::TakeShown(), std::vector<std::string>{"开局红包已领取"});
    EXPECT_FLOAT_EQ(balance(), before);
    EXPECT_EQ(hudBalance(), "0");
    EXPECT_FALSE(RedEnvelopeBorder::isGet);
    EXPECT_NE(Showing<RedEnvelopeBorder>(), nullptr);
}

TEST_F(Envelope, TheThirdUntakenOpeningPacketCarriesTheTagAndForcesAVideo) {
    once().notGetStartRedForAd = 3;
    std::vector<bool> tags;
    RedEnvelopeBorder* popup = nullptr;
    for (int i = 0; i < 3; ++i) {
        popup = RedEnvelopeBorder::Open(true);
        ASSERT_NE(popup, nullptr);
        // Read before the close that counts this packet: at the third one the count is 2, so one
        // more reaches the threshold of 3, and that close plays 20118 and sets the count back to
        // 0.
        tags.push_back(popup->videoTag->activeSelf());
        GiveUp(popup);
        EXPECT_EQ(Videos().size(), i == 2 ? 1u : 0u) << i;
    }
    EXPECT_EQ(tags, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Videos(), std::vector<std::string>{"20118"});
    EXPECT_EQ(popup->notGetStartRedCnt, 0);
}

TEST_F(Envelope, ATakenOpeningPacketStartsTheUntakenCountAgain) {
    // The count goes 1, 0, 1 and stays below 2. If the take did not reset it, the last close would
    // reach 2 and add 20118.
    once().notGetStartRedForAd = 2;
    GiveUp(RedEnvelopeBorder::Open(true));
    Take(RedEnvelopeBorder::Open(true));
    GiveUp(RedEnvelopeBorder::Open(true));
    EXPECT_EQ(Videos(), std::vector<std::string>{"20113"})
        << "one untaken since the taken one: no forced video";
}

TEST_F(Envelope, AThresholdOfZeroForcesTheVideoAfterEveryOpeningPacketTakenOrNot) {
    once().notGetStartRedForAd = 0;
    // Taking plays two videos, 20113 to unlock and 20118 at the close; giving up adds the second
    // 20118.
    Take(RedEnvelopeBorder::Open(true));
    GiveUp(RedEnvelopeBorder::Open(true));
    EXPECT_EQ(Videos(), (std::vector<std::string>{"20113", "20118", "20118"}));
}

TEST_F(Envelope, TheButtonTellsWhyNoOnlinePacketCanBeTakenAndTheLimitGoesFirst) {
    struct Case {
        int left;
        int cooldownSeconds;
        const char* toast;  // none: the popup opens
    };
    // The first row meets both obstacles at once and expects the limit's toast, which fixes the
    // precedence.
    for (Case c : {Case{0, 30, "今日已领取完毕，请明天再来"}, Case{0, 0, "今日已领取完毕，请明天再来"},
                   Case{2, 30, "冷却中，先玩会游戏吧~"}, Case{2, 0, nullptr}}) {
        once().onlineRedLeft = c.left;
        once().onlineCdEnd = TimeManager::Now().AddSeconds(c.cooldownSeconds);
        button().GetRedEnvelope();
        // TakeShown also empties the list, so a row sees its own toast alone.
        EXPECT_EQ(GameTips::TakeShown(),
                  c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{})
            << c.left << " " << c.cooldownSeconds;
        RedEnvelopeBorder* popup = Showing<RedEnvelopeBorder>();
        EXPECT_EQ(popup != nullptr, c.toast == nullptr);
        if (popup) {
            EXPECT_EQ(Texts(popup).front(), "在线红包");
            GiveUp(popup);
        }
    }
}

TEST_F(Envelope, TakingTheOnlinePacketCountsItTodayStartsTheCooldownAndRefreshesTheButton) {
    button().GetRedEnvelope();
    RedEnvelopeBorder* popup = Take(Showing<RedEnvelopeBorder>());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Videos(), std::vector<std::string>{"20114"});
    EXPECT_FLOAT_EQ(balance(), 6);
    EXPECT_EQ(hudBalance(), "6");
    auto* user = UserGameDataManager::Instance();
    EXPECT_EQ(user->OnlineRedPackCount(), 1);
    // Two times follow from the take: onlineRedPackTimeEnd lies 300 seconds ahead, give or take 2,
    // while the button shows OnlineLeftTime, which must exceed 55 after a reply whose time is 60.
    const auto cooldown = user->data.onlineRedPackTimeEnd - TimeManager::Now();
    EXPECT_NEAR(std::chrono::duration<double>(cooldown).count(), 300, 2);
    EXPECT_TRUE(button().countDown->gameObject()->activeSelf());
    EXPECT_EQ(button().countDown->text(), std::to_string(user->OnlineLeftTime()));
    EXPECT_GT(user->OnlineLeftTime(), 55);
    TimeManager::SetNow(TimeManager::Now().AddDays(1));
    EXPECT_EQ(user->OnlineRedPackCount(), 0) << "a new day starts the count again";
}

}  // namespace
}  // namespace game_test
