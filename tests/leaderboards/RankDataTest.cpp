// The leaderboard answer: read a frame after the host's call, into lists that stay the same objects.
#include <gtest/gtest.h>

#include "framework/time/TimeManager.h"
#include "tests/net/game_service/ServiceFixture.h"

namespace game_test {
namespace {

using namespace game;
using json = nlohmann::json;
using TamoFramework::TimeManager;

class Boards : public ServiceFixture {
protected:
    // Hands out the live object rather than a copy, so a reference or address taken from it before
    // a parse still shows what the parse did.
    static RankData& rank() { return cp().rankData; }
};

TEST_F(Boards, OffADeviceInitReadsTheSampleResourceAFrameLater) {
    // The host has to be gone before Init, so that the request finds no device to ask and turns to
    // the sample resource.
    AndroidHelper::Install(nullptr);
    request().Init();
    // The call itself fills nothing. The lists change on the next frame, together with the single
    // notification checked below.
    EXPECT_TRUE(rank().weekRankList.empty());
    Frame();
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"RankData"});
    EXPECT_FALSE(rank().weekRankList.empty());
    EXPECT_FALSE(rank().weekRewardConfig.empty());
    EXPECT_TRUE(rank().isShowWeekRank);
    EXPECT_FALSE(rank().rule.empty());
}

TEST_F(Boards, OnADeviceTheAnswerFromAnotherThreadIsReadTwoFramesOnAndAFailureKeepsTheBoards) {
    // This reply is handed over from a thread other than the test's, which is why it needs a frame
    // more than the sample resource does.
    host.replies["requestRankData"] =
        Reply::Ok(R"({"lsat_score":600,"week_raning_list":[{"uid":"a","sort":1}]})").FromThread();
    request().RequestRankData();
    Frame();
    EXPECT_TRUE(rank().weekRankList.empty());  // taken over by the main loop, read on the next frame
    Frame();
    EXPECT_EQ(rank().scoreMin, 600);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"RankData"});
    host.replies["requestRankData"] = Reply::Fail(500, "down");
    request().RequestRankData();
    // Three frames are one more than a good answer needs, so the silence checked below cannot come
    // from looking too early.
    Frame(3);
    EXPECT_EQ(rank().weekRankList.size(), 1u);
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(Boards, EveryKeyIsReadAndTheListsAreRefilledInPlace) {
    // The address is taken before the first parse and compared after both, so an answer that
    // swapped the list for a new object would fail here. Code that holds a reference to the list
    // depends on this.
    const std::vector<RankUserData>* week = &rank().weekRankList;
    ASSERT_TRUE(RankDataResponse::Parse(R"({"lsat_score":100,"user_max_score":90,"week_surplus_time":3600,
        "guizhe_text":"规则","is_show_zb":1,"is_show_gfb":2,"is_show_txb":1,"is_show_hbtx":0,"is_show_wfgz":1,
        "is_show_jlyl":1,"is_show_szzjbd":1,"phb_reward_config":[{"min_rank_num":1,"max_rank_num":3,"money":5}],
        "week_raning_list":[{"uid":"a","uname":"甲","pic":"p","score":300,"money":9,"sort":1}],
        "ganfen_raning_list":[{"uid":"b","score":800,"sort":1},{"uid":"c","score":700,"sort":2}],
        "tixi_raning_list":[{"uid":"d","money":12.5,"score":55,"sort":1}],
        "last_week_ranking_list":[{"uid":"e","money":3,"score":400,"sort":1}]})"));
    EXPECT_EQ(&rank().weekRankList, week);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"RankData"});
    EXPECT_EQ(rank().scoreMin, 100);
    EXPECT_EQ(rank().weekBest, 90);
    // The 3600 of the answer is expected as 3'600'000 in GetTime, so the answer counts in seconds
    // and GetTime in milliseconds.
    EXPECT_EQ(rank().endTime, TimeManager::GetTime(3'600'000));
    EXPECT_EQ(rank().rule, "规则");
    EXPECT_TRUE(rank().isShowWeekRank && rank().isShowMoneyRank && rank().isShowRule && rank().isShowRewardConfig &&
                rank().isShowLastWeekRank);
    // Seven switches were sent: five are 1, one is 2 and one is 0. The two flags here are the ones
    // left over, so a 2 reads as false just as a 0 does.
    EXPECT_FALSE(rank().isShowScoreRank || rank().isShowReward);
    ASSERT_EQ(rank().weekRewardConfig.size(), 1u);
    EXPECT_EQ(rank().weekRewardConfig[0].endIndex, 3);
    ASSERT_EQ(rank().weekRankList.size(), 1u);
    EXPECT_EQ(rank().weekRankList[0].score, 300);
    EXPECT_EQ(rank().weekRankList[0].money, 0);  // money is read for the cash and last-week boards only
    EXPECT_EQ(rank().scoreRankList.size(), 2u);
    EXPECT_EQ(rank().moneyRankList[0].score, 0);  // a withdrawn-cash row never carries a score
    EXPECT_FLOAT_EQ(rank().moneyRankList[0].money, 12.5f);
    EXPECT_EQ(rank().lastWeekRankList[0].score, 400);
    EXPECT_FLOAT_EQ(rank().lastWeekRankList[0].money, 3.f);
    // The answer had no last_week_reward key, which leaves the reward empty and is not an error.
    EXPECT_FALSE(rank().lastWeekReward);

    // This answer names one list only. The score list was not sent and still drops from two rows
    // to none, so a missing list counts as an empty one, unlike the missing end time below.
    ASSERT_TRUE(RankDataResponse::Parse(R"({"week_raning_list":[]})"));
    EXPECT_EQ(&rank().weekRankList, week);
    EXPECT_TRUE(rank().weekRankList.empty());
    EXPECT_TRUE(rank().scoreRankList.empty());
    EXPECT_EQ(rank().endTime, TimeManager::GetTime(3'600'000));  // a missing end keeps the one known
}

TEST_F(Boards, LastWeeksRewardIsValidUntilItsEndTime) {
    // An ext_time of 1000 puts the end at 1'000'000 milliseconds. The reward is valid at 999'000
    // and no longer at exactly 1'000'000, so the end itself is outside the valid span.
    ASSERT_TRUE(RankDataResponse::Parse(R"({"last_week_reward":{"sort":4,"money":8.5,"ext_time":1000}})"));
    ASSERT_TRUE(cp().MyReward());
    EXPECT_EQ(cp().MyReward()->sort, 4);
    TimeManager::SetNow(TimeManager::GetTime(999'000));
    EXPECT_TRUE(cp().MyReward()->IsValid());
    TimeManager::SetNow(TimeManager::GetTime(1'000'000));
    EXPECT_FALSE(cp().MyReward()->IsValid());
    // An empty array is a readable way to say there is no reward: the parse succeeds and the
    // reward held before is removed. A number in the same place is refused, as the next test
    // shows.
    ASSERT_TRUE(RankDataResponse::Parse(R"({"last_week_reward":[]})"));
    EXPECT_FALSE(cp().MyReward());
}

TEST_F(Boards, AnUnreadableAnswerKeepsTheBoards) {
    // Gives the boards a known state of 5 and one row, so a bad answer that wrote even one of them
    // would show.
    ASSERT_TRUE(RankDataResponse::Parse(R"({"lsat_score":5,"week_raning_list":[{"uid":"a","sort":1}]})"));
    // Drops the notification of the good parse, so that the check after the loop hears the bad
    // answers alone.
    TakeHeard();
    // The cases run from a wrong root and a cut-off text to single values of the wrong type. A
    // flag sent as the text "1" is refused as well, not converted.
    for (const char* bad : {"[]", "{", "null", R"({"lsat_score":"x"})", R"({"week_raning_list":[{"sort":"1"}]})",
                            R"({"week_raning_list":{}})", R"({"last_week_reward":5})", R"({"is_show_zb":"1"})"}) {
        EXPECT_FALSE(RankDataResponse::Parse(bad)) << bad;
        EXPECT_EQ(rank().scoreMin, 5) << bad;
        EXPECT_EQ(rank().weekRankList.size(), 1u) << bad;
    }
    EXPECT_TRUE(TakeHeard().empty());
}

}  // namespace
}  // namespace game_test
