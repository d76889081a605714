// The lookups of the player data: own rank, reward band, the next score reward, the daily counter, sign-in.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/time/TimeManager.h"
#include "platform/PlatformManager.h"
#include "tests/net/game_service/ServiceFixture.h"

namespace game_test {
namespace {

using namespace game;

// A player whose weekly best (900) and overall best (2400) differ, so the score in a result shows
// which of the two it was taken from.
class PlayerData : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        auto& d = cp().data;
        d.info.uid = "me";
        d.info.uname = "我";
        d.info.pic = "p.png";
        d.game.weekBest = 900;
        d.game.bestScore = 2400;
        d.game.totalPay = 6.5f;
    }
};

// GetMyRank searches the board for the player's own uid. When the row is missing it builds one
// with sort 0 from the player's data: weekBest as the score for the weekly board, bestScore for
// the others, and totalPay as the money.
TEST_F(PlayerData, MyRankIsMyRowOrAStandInFromMyOwnData) {
    // The row says 950 while the local weekly best is 900, so the first case passes only if the
    // row on the board is preferred to the local data.
    cp().rankData.weekRankList = {{"a", "甲", "", 3000, 0, 1}, {"me", "我", "", 950, 0, 7}};
    cp().rankData.moneyRankList = {{"me", "我", "", 0, 12.f, 2}};
    const struct {
        RankType type;
        int sort, score;
        float money;
    } cases[] = {{RankType::WEEKLY, 7, 950, 0},            // the row itself, as the service sent it
                 {RankType::WITH_DRAW, 2, 0, 12.f},
                 {RankType::BEST_SCORE, 0, 2400, 6.5f},    // not on the board: the best score
                 {RankType::LAST_WEEK, 0, 2400, 6.5f},
                 {static_cast<RankType>(9), 0, 2400, 6.5f}};
    for (const auto& c : cases) {
        const RankUserData row = cp().GetMyRank(c.type);
        EXPECT_EQ(row.sort, c.sort) << static_cast<int>(c.type);
        EXPECT_EQ(row.score, c.score) << static_cast<int>(c.type);
        EXPECT_FLOAT_EQ(row.money, c.money) << static_cast<int>(c.type);
        EXPECT_EQ(row.uid, "me");
        EXPECT_EQ(row.uname, "我");
    }
    // The player's row is the last one, so this takes only that row off the weekly board.
    cp().rankData.weekRankList.pop_back();
    EXPECT_EQ(cp().GetMyRank(RankType::WEEKLY).score, 900);  // off the weekly board: the week's best
    EXPECT_EQ(cp().GetMyRank(RankType::WEEKLY).sort, 0);
    EXPECT_THROW(cp().GetRank(static_cast<RankType>(9)), std::out_of_range);
}

TEST_F(PlayerData, TheFirstBandThatHoldsTheRankWins) {
    cp().rankData.weekRewardConfig = {{0, 1, 1, 50.f}, {0, 2, 3, 20.f}, {0, 3, 10, 8.f}};
    const struct {
        int sort;
        float money;  // 0: no band
    } cases[] = {{1, 50.f}, {3, 20.f}, {10, 8.f}, {11, 0}, {0, 0}};
    for (const auto& c : cases) {
        const RankRewardConfig* band = cp().GetRankRewardConfig(c.sort);
        // No band is a null pointer; it is read as 0 here so that every case fits the same table.
        EXPECT_EQ(band ? band->money : 0.f, c.money) << c.sort;
    }
}

// The search follows list order and returns null both for an empty list and when every reward is
// reached.
TEST_F(PlayerData, TheValidScoreRewardIsTheFirstNotReached) {
    auto& rewards = cp().onceGameData.onceGameRewards;
    EXPECT_EQ(cp().GetValidOnceGameReward(), nullptr);
    rewards = {{1, 800, 0.5f, true, "w1"}, {2, 2000, 1.5f, false, "w2"}, {3, 4000, 3.f, false, "w3"}};
    ASSERT_NE(cp().GetValidOnceGameReward(), nullptr);
    EXPECT_EQ(cp().GetValidOnceGameReward()->withdrawId, "w2");
    for (auto& r : rewards) r.isReach = true;
    EXPECT_EQ(cp().GetValidOnceGameReward(), nullptr);
}

// The count is stored together with the day it belongs to, and a read on another day starts it
// again at 0. One hour and one minute are enough here, because the date decides and not the time
// passed.
TEST_F(PlayerData, TheSettingsAdCountStartsAgainOnANewDay) {
    using TamoFramework::DateTime;
    TamoFramework::TimeManager::SetNow(DateTime::FromParts(2026, 12, 22, 23, 0));
    EXPECT_EQ(cp().SettingAdCount(), 0);
    cp().SetSettingAdCount(1);
    EXPECT_EQ(cp().SettingAdCount(), 1);
    TamoFramework::TimeManager::SetNow(DateTime::FromParts(2026, 12, 23, 0, 1));
    EXPECT_EQ(cp().SettingAdCount(), 0);
    // Nothing was set on the new day, so it was the read that moved the key to that day's
    // midnight.
    EXPECT_EQ(cp().data.settingAdCount.key, DateTime::FromParts(2026, 12, 23));
}

// Signing in is due only while both flags are false. GoSignIn checks this itself, so a caller need
// not ask IsCanSignIn first.
TEST_F(PlayerData, SignInOpensTheHostPageOnlyWhileItIsDue) {
    CpPlatformHelper helper;
    const struct {
        bool today, finish, can;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    for (const auto& c : cases) {
        // The calls of the previous pass are dropped, so the count below belongs to this case
        // alone.
        host.calls.clear();
        cp().onceGameData.signToday = c.today;
        cp().onceGameData.signFinish = c.finish;
        EXPECT_EQ(cp().IsCanSignIn(), c.can);
        cp().GoSignIn();
        EXPECT_EQ(host.Of("goSignIn").size(), c.can ? 1u : 0u);
    }
}

// The login message only sets things off: the uid stored is the "u-2" from getUserInfo, not the
// "x" in the message. The game data is merged into what is there, so weekBest keeps its 900.
TEST_F(PlayerData, EachLoginRefreshesThePlayerFromTheHost) {
    PlatformManager::Instance()->Init(std::make_unique<CpPlatformHelper>());
    host.answers["getUserInfo"] = std::string(R"({"uid":"u-2","uname":"新名字"})");
    host.answers["getGameData"] = std::string(R"({"totalCash":9.5})");
    ASSERT_TRUE(engine::SendMessage("PlatformManager", "OnLogin", R"({"type":1,"id":"x"})"));
    EXPECT_EQ(cp().data.info.uid, "u-2");
    EXPECT_FLOAT_EQ(cp().data.game.totalCash, 9.5f);
    EXPECT_EQ(cp().data.game.weekBest, 900);  // what the host does not send stays
}

}  // namespace
}  // namespace game_test
