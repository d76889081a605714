// The game screen's score target bar, the tip of a reached target and the cash display with its hint.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "platform/PlatformHelper.h"
#include "rewards/RedPackManager.h"
#include "rewards/ScoreRedPacketTip.h"
#include "rewards/ScoreReward.h"
#include "rewards/SgHint.h"
#include "tests/game/FakeHost.h"
#include "tests/screens/ScreenFixture.h"

namespace game_test {
namespace {

// Sets a score or balance in the shared game data, lets the screen's widgets update and reads back
// their labels, values and visibility. ScoreReward keeps a current target taken from
// onceGameRewards; marking it reached and calling Init moves the bar to the next one or hides it.
// The cash tests use the same fixture under a second name and watch SgHint, which follows
// totalCash and the withdrawal tiers. The host is a member without scripted replies, used to read
// which withdraw page was asked for.
class ScoreTargets : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        PlatformManager::Instance()->Init(std::make_unique<CpPlatformHelper>());
        CpDataManager::Instance()->onceGameData.onceGameRewards = {{0, 300, 0.3f, false, "w300"},
                                                                   {1, 800, 1.25f, false, "w800"}};
    }
    static ScoreReward& bar() { return *ScoreReward::Instance(); }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool BarShown() { return Shown(bar().progress->gameObject()); }
    static bool RowShown() { return bar().progress->transform()->parent()->gameObject()->activeSelf(); }
    // Marks the current target reached and shows its tip, as the score upload's answer does.
    static ScoreRedPacketTip* Reach() {
        // Copied before the mark, because after Init the bar's Reward is already the next target,
        // or none, while the tip must show the one just reached.
        OnceGameReward reached = *bar().Reward();
        bar().Reward()->isReach = true;
        bar().Init();
        auto* tip = TamoFramework::PopupManager::Instance()->Show<ScoreRedPacketTip>();
        tip->Init(reached);
        return tip;
    }

    FakeHost host;
};

TEST_F(ScoreTargets, TheBarFollowsTheNextTargetAndHidesWhenNoneIsLeft) {
    bar().Init();
    save().curScore = 150;
    bar().UpdateScore();
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(bar().targetScoreLabel->text(), "300");
    EXPECT_EQ(bar().descLabel->text(), "本局达到<color=#FFFA92>300</color>分可提现,冲鸭~");
    // 150 of 300 gives 0.5.
    EXPECT_FLOAT_EQ(bar().progress->value(), 0.5f);

    save().curScore = 320;
    ScoreRedPacketTip* tip = Reach();
    EXPECT_EQ(tip->moneyLabel->text(), "0.3元");
    EXPECT_TRUE(Shown(tip->moreBtn.get())) << "800 is still to come";
    EXPECT_EQ(bar().targetScoreLabel->text(), "800");
    // The bar measures from zero, not from the previous target: 320 of 800 is 0.4, whereas
    // counting from 300 would give 20 of 500, or 0.04.
    EXPECT_FLOAT_EQ(bar().progress->value(), 0.4f);
    tip->OnWithdrawBtnClick();
    Frame(kCloseFrames);
    // The host receives the withdrawId of the reached target, although the bar has already moved
    // on to w800.
    EXPECT_EQ(host.Texts("goWithdraw"), std::vector<std::string>{"w300"});
    EXPECT_EQ(Showing<ScoreRedPacketTip>(), nullptr);

    save().curScore = 2000;
    bar().UpdateScore();
    // 2000 of 800 would be 2.5, so the value is capped at 1.
    EXPECT_FLOAT_EQ(bar().progress->value(), 1) << "a score past the target fills the bar";
    tip = Reach();
    EXPECT_EQ(tip->moneyLabel->text(), "1.25元");
    EXPECT_FALSE(Shown(tip->moreBtn.get()));
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(bar().HasReward());
}

TEST_F(ScoreTargets, TheRowShowsWhileTheBarOrTheSignInEntryDoes) {
    const struct {
        bool bar, sign, row;
    } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}, {true, false, true}};
    // The widgets keep their state from case to case, so the last one, a repeat of the first,
    // checks that the row comes back after both parts were hidden.
    for (const auto& c : cases) {
        bar().SetSignBtnVisible(c.sign);
        bar().SetScoreBarVisible(c.bar);
        EXPECT_EQ(RowShown(), c.row) << "bar " << c.bar << ", sign-in " << c.sign;
    }
}

TEST_F(ScoreTargets, ThePlainEditionShowsNoBarAndNoCash) {
    PlatformManager::Instance()->OnUpdateData(R"({"kIsRedVersion":false})");
    // The scene is run again so that its objects start in the plain edition. The targets from
    // SetUp are still set, so it is the edition that keeps the bar hidden.
    engine::SceneManager::RunScene(GameScene());
    Frame();
    bar().Init();
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(Shown(SgHint::Instance()->txtCash->gameObject()));
}

using CashDisplay = ScoreTargets;

TEST_F(CashDisplay, ShowsTheBalanceAsSentAndHintsAtAReachableTier) {
    SgHint& hint = *SgHint::Instance();
    CpDataManager::Instance()->data.game.totalCash = 12.345f;
    RedPackManager::Instance()->configs = {{"t1", 30, 0, 2, 0}};
    // 61 frames are just over a second, time for the display to pick up the new values.
    Frame(61);
    EXPECT_EQ(hint.txtCash->text(), "12.345");
    EXPECT_FALSE(Shown(hint.sgGetCashHint->gameObject()));
    // Only the video count changes here, from short of the tier's 2 to exactly 2, so the hint
    // follows the withdrawal requirements and not the balance.
    UserGameDataManager::Instance()->data.videoNum = 2;
    Frame(61);
    EXPECT_TRUE(Shown(hint.sgGetCashHint->gameObject()));
    ASSERT_NE(hint.sgGetCashHint->GetCurrent(0), nullptr);
    EXPECT_TRUE(hint.sgGetCashHint->GetCurrent(0)->loop);

    // The message carries the balance left, not the amount withdrawn: 12.345 becomes 2.3, not
    // 10.045. The label follows within a frame, and the later check after 61 frames shows that the
    // regular refresh agrees with it.
    engine::SendMessage("PlatformManager", "OnWithdrawSuccess", "2.3");
    Frame();
    EXPECT_EQ(hint.txtCash->text(), "2.3");
    EXPECT_FLOAT_EQ(CpDataManager::Instance()->data.game.totalCash, 2.3f);
    Frame(61);
    EXPECT_EQ(hint.txtCash->text(), "2.3");
}

TEST_F(CashDisplay, ASecondAddedAmountRestartsTheFadeFromFull) {
    SgHint& hint = *SgHint::Instance();
    hint.ShowAddCash(1500);
    // The amount comes in thousandths: 1500 shows as 1.5 and 20 as 0.02.
    EXPECT_EQ(hint.txtAddCash->text(), "+1.5");
    Frame(60);
    const float halfway = hint.txtAddCash->color().a;
    EXPECT_GT(halfway, 0.f);
    EXPECT_LT(halfway, 1.f);
    hint.ShowAddCash(20);
    EXPECT_EQ(hint.txtAddCash->text(), "+0.02");
    EXPECT_FLOAT_EQ(hint.txtAddCash->color().a, 1);
    Frame(90);
    // A fade ends within 130 frames, as the last check shows. The first one would be at frame 150
    // here and have reached 0, so a visible label means that only the second is running, at its
    // frame 90.
    EXPECT_GT(hint.txtAddCash->color().a, 0.f) << "the first fade no longer runs";
    Frame(40);
    EXPECT_FLOAT_EQ(hint.txtAddCash->color().a, 0);
}

}  // namespace
}  // namespace game_test
