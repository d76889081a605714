/*
 * Plays a game to its end and checks the result popup: the score count-up, the restart, the rank
 * tips and the progress bar towards the next cash tier. GameOver sets the score, jams the board
 * through ScreenFixture and steps frames until the popup shows, so records, tiers and watched
 * videos have to be set before it is called. Waits are counted in frames, 90 of them for 1.5 s.
 * Tests that play several games in a row close each result and let its animation finish before the
 * next game.
 */
#include "tests/screens/ScreenFixture.h"

#include "game/GameManager.h"
#include "rewards/RedPackManager.h"
#include "screens/PassBorderUI.h"
#include "screens/RevivalBorderUI.h"

namespace game_test {
namespace {

class Result : public ScreenFixture {
protected:
    // Ends the game with this score (no revival) and runs frames until the result opens.
    PassBorderUI* GameOver(int score, bool rewardEdition = true) {
        save().curScore = score - 1;  // the jamming put scores the last point
        // With 0 revivals allowed the jam leads straight to Over, with no Revival state and no
        // offer in between.
        JamTheBoard(rewardEdition, 0);
        EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Over);
        // The loop is capped at kOfferFrames, so a result that never opens fails the check below
        // and yields null instead of hanging. Callers have to test the pointer before using it.
        int frames = 0;
        while (!Showing<PassBorderUI>() && frames < kOfferFrames) Frame(), ++frames;
        EXPECT_NEAR(frames, 90, 1) << "the result opens 1.5 s after the game-over tip";
        return Showing<PassBorderUI>();
    }
    // A null reference counts as not active. References to components take the template below,
    // which asks their game object.
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
    template <class C>
    static bool Active(const engine::Ref<C>& c) { return c && c->gameObject()->activeInHierarchy(); }
    // The texts of the rank tips that are shown.
    static std::vector<std::string> ShownTips(PassBorderUI& popup) {
        std::vector<std::string> out;
        // activeInHierarchy takes the parents into account, so a hidden rankTips gives an empty
        // list whatever its children's own flags are. Each shown child must carry a Text.
        for (engine::Transform* child : popup.rankTips->transform()->children())
            if (child->gameObject()->activeInHierarchy())
                out.push_back(child->gameObject()->GetComponent<engine::ui::Text>()->text());
        return out;
    }
};

TEST_F(Result, TheScoreCountsUpAndRestartShowsOnlyAfterTheScoreAnimation) {
    PassBorderUI* result = GameOver(4321);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(Active(result->button));
    // 30 frames are half of the one-second count-up, so the number must lie strictly between 0 and
    // the score.
    Frame(30);
    const int halfway = std::stoi(result->txtScore->text());
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 4321);
    Frame(40);  // past the count-up's second
    EXPECT_EQ(result->txtScore->text(), "4321");
    EXPECT_EQ(result->txtTopScore->text(), "4321");
    EXPECT_EQ(result->txtWeekTopScore->text(), "4321");
    EXPECT_FALSE(Active(result->button)) << "the enlarged score is still fading";
    // 20 fade steps of 0.05 s take about a second, or 60 frames; 120 leave a margin.
    Frame(60 * 2);  // the clone fades by 0.05 every 0.05 s
    EXPECT_TRUE(Active(result->button));
}

TEST_F(Result, RestartBeginsAFreshGameAndCancelsAPendingScoreAnimation) {
    PassBorderUI* result = GameOver(777);
    ASSERT_NE(result, nullptr);
    // Called as soon as the result opens, while the score animation is still to come.
    result->Restart();
    Frame(kCloseFrames);
    EXPECT_EQ(Showing<PassBorderUI>(), nullptr);
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Gameing);
    EXPECT_EQ(save().curScore, 0);
    EXPECT_EQ(save().reliveTimes, 0);
    EXPECT_EQ(Filled(), 0);
    EXPECT_TRUE(TrayFits());
    EXPECT_FALSE(result->curScorePar->gameObject()->activeSelf()) << "the score animation never started";
    EXPECT_EQ(result->txtScore->transform()->Find("scoreAnim"), nullptr);
    // Two seconds cover the rest of the count-up and the fade after it, so anything still pending
    // from the old result would show up here.
    Frame(120);
    EXPECT_EQ(Showing<PassBorderUI>(), nullptr) << "nothing reopens the old result";
}

TEST_F(Result, ADeclinedRevivalOpensTheResultAtOnce) {
    save().curScore = 300;
    JamTheBoard(true, 1);
    Frame(kOfferFrames);
    auto* offer = Showing<RevivalBorderUI>();
    ASSERT_NE(offer, nullptr);
    offer->GiveUp();
    int frames = 0;
    while (!Showing<PassBorderUI>() && frames < kOfferFrames) Frame(), ++frames;
    // At most 30 frames, against the 90 of a plain game over: the 1.5 s wait is not repeated after
    // an offer.
    EXPECT_LE(frames, kCloseFrames) << "only the revival's closing animation comes first";
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Over);
}

// A record decides the tip first, then 15000 points for the top text, then anything above 100 for
// a percentage. So 50 points with a record still earn a tip, while 100 without one earn neither
// tip nor rank button.
TEST_F(Result, RankTipsByScoreRecordAndEdition) {
    struct Case {
        int score;
        bool record, rewardEdition;
        std::vector<std::string> tips;
        bool rankButton;
    };
    const Case cases[] = {
        {100, false, true, {}, false},
        {101, false, true, {"本次得分超越了<color=yellow>5%</color>玩家！"}, true},
        {15000, false, true, {"太厉害了，你已是顶尖高手！"}, true},
        {50, true, true, {"恭喜你刷新了纪录！"}, true},
        {5000, false, false, {}, true},  // the leaderboard stays in the plain edition
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        GameManager::inst->Restart();
        // Bests out of reach, so the HUD marks no record of its own.
        CpDataManager::Instance()->data.game.bestScore = CpDataManager::Instance()->data.game.weekBest = 1000000;
        // The flag is set by hand, so the record case does not depend on its score of 50. It
        // brings up newRecordAnim2, while newRecordAnim stays hidden in each case.
        save().isShowWeeklyTopScoreAnim = c.record;
        PassBorderUI* result = GameOver(c.score, c.rewardEdition);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(Active(result->rankTips), c.rewardEdition);
        EXPECT_EQ(ShownTips(*result), c.tips);
        EXPECT_EQ(Active(result->btnRank), c.rankButton);
        EXPECT_FALSE(Active(result->newRecordAnim));
        EXPECT_EQ(Active(result->newRecordAnim2), c.record);
        result->Restart();
        // GameOver stops at the first result it finds showing, so the old one must be gone by
        // then; otherwise it would count 0 frames and return the previous popup.
        Frame(kCloseFrames);
    }
}

TEST_F(Result, TheTierProgressCountsFromThePreviousTier) {
    auto& tiers = RedPackManager::Instance()->configs;
    tiers = {{.id = "3", .cash = 30, .videoNumLimit = 5},
             {.id = "7", .cash = 150, .videoNumLimit = 20},
             {.id = "9", .cash = 500, .videoNumLimit = 50}};
    auto& user = UserGameDataManager::Instance()->data;
    // With the first tier taken, the second is the target in the three cases below: its cash of
    // 150 reads 1.5元, and the bar runs from 5 videos to 20.
    user.withdrawRecord[0] = 1;
    struct Case {
        int videos;
        const char* percent;
        float slider;
        bool full;
    };
    // 9 videos are 4 of the 15 between the tiers; 30% of 15, rounded down to 4, fills half the
    // bar, hence 50.0%. At 20 the slider is 0 and redSliderFull shows instead. 4 videos lie below
    // the previous tier's 5 and count as 0%.
    for (Case c : {Case{9, "50.0%", 0.5f, false}, Case{20, "100%", 0, true}, Case{4, "0%", 0, false}}) {
        SCOPED_TRACE(c.videos);
        GameManager::inst->Restart();
        user.videoNum = c.videos;
        PassBorderUI* result = GameOver(500);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->txtRedPackCash->text(), "1.5元");
        EXPECT_EQ(result->redSliderPercent->text(), c.percent);
        EXPECT_FLOAT_EQ(result->redEnvelope->value(), c.slider);
        EXPECT_EQ(Active(result->redSliderFull), c.full);
        EXPECT_TRUE(Active(result->btnRedEnvelope));
        EXPECT_FALSE(Active(result->btnRedEnvelopeGray));
        result->Restart();
        Frame(kCloseFrames);
    }

    // Every tier taken: the display stays as reset.
    user.withdrawRecord = {1, 1, 1};
    GameManager::inst->Restart();
    PassBorderUI* result = GameOver(500);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->redEnvelope->value(), 0);
    EXPECT_FALSE(Active(result->redSliderFull));
    EXPECT_TRUE(Active(result->btnRedEnvelope));
}

}  // namespace
}  // namespace game_test
