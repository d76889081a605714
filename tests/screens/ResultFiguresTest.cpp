#include <gtest/gtest.h>

#include <cmath>

#include "screens/ResultFigures.h"

namespace {

using game::ChooseRankTip;
using game::RankTip;

TEST(RankTips, TheTipFollowsRecordThenTopScoreThenTheFloorOfAHundredPoints) {
    struct Case {
        bool record;
        int score;
        RankTip tip;
    };
    const Case cases[] = {{true, 50, RankTip::Record},     {true, 20000, RankTip::Record},
                          {false, 15000, RankTip::Top},    {false, 14999, RankTip::Percent},
                          {false, 101, RankTip::Percent},  {false, 100, RankTip::None},
                          {false, 0, RankTip::None}};
    for (const Case& c : cases) EXPECT_EQ(ChooseRankTip(c.record, c.score), c.tip) << c.record << " " << c.score;
}

TEST(RankTips, ThePercentageOfTheWorkedScores) {
    EXPECT_EQ(game::RankPercent(101), 5);
    EXPECT_EQ(game::RankPercent(14999), 98);
    EXPECT_EQ(game::RankPercentText(101), "本次得分超越了<color=yellow>5%</color>玩家！");
}

TEST(TierProgress, TheFirstThirtyPercentOfTheVideosFillHalfTheBar) {
    struct Case {
        int videos, previous, limit;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 10, "0%"},       // nothing yet
        {3, 0, 10, "50.0%"},    // M = 3: the first half is full
        {1, 0, 10, "16.7%"},    // 1 of 3 within the first half
        {6, 0, 10, "71.4%"},    // 3 of the 7 after M: 50 + 3/7 × 50
        {10, 0, 10, "100%"},    // met exactly
        {12, 0, 10, "100%"},    // met and passed
        {9, 5, 20, "50.0%"},    // counted from the previous tier: 4 of 15, M = 4
        {4, 5, 20, "0%"},       // below the previous tier's requirement
        // A tier one to three videos away: M = 0, the bar is linear.
        {0, 0, 3, "0%"},
        {1, 0, 3, "33.3%"},
        {2, 0, 3, "66.7%"},
        {21, 20, 22, "50.0%"},
        {3, 0, 3, "100%"},
    };
    for (const Case& c : cases) {
        const auto p = game::GetTierProgress(c.videos, c.previous, c.limit);
        EXPECT_EQ(game::TierProgressText(p), c.text) << c.videos << " of " << c.previous << "→" << c.limit;
        EXPECT_EQ(p.full, std::string(c.text) == "100%");
        EXPECT_TRUE(std::isfinite(p.percent));
    }
}

}  // namespace
