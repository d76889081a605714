// The withdrawal rules on a tier list of videos [5, 20, 50] (the second tier also asks for 3 login days),
// the amount draw of the red-packet tuning and the local packet store's defaults.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Random.h"
#include "game/UserGameDataManager.h"
#include "rewards/RedEnvelopeConfigService.h"
#include "rewards/RedPackDataManager.h"
#include "rewards/RedPackManager.h"

namespace game_test {
namespace {

using namespace game;

// Checks the tier rules, the amount draw and the local store directly through their singletons,
// without a scene or a host. For the tier rules, SetUp installs the list and Player writes the
// user's videos, login days and taken tiers, after which RedPackManager's answers are compared
// with a table. The other two parts work on data of their own: the tuning values of the config
// service and the packs held by RedPackDataManager.
class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        // The third value of a tier is its login days and the fourth its videos, so t20 asks for 3
        // days and 20 videos.
        packs().configs = {{"t5", 100, 0, 5, 0}, {"t20", 500, 3, 20, 0}, {"t50", 2000, 0, 50, 0}};
    }
    static RedPackManager& packs() { return *RedPackManager::Instance(); }
    static UserGameData& user() { return UserGameDataManager::Instance()->data; }
    // The record is cleared before the taken marks are written, since the user data is shared and
    // would keep the marks of the previous case. Entry i belongs to tier i, and 1 means taken.
    static void Player(int videos, int days, std::array<int, 3> taken) {
        user().videoNum = videos;
        user().loginDay = days;
        user().withdrawRecord = {};
        for (std::size_t i = 0; i < taken.size(); ++i) user().withdrawRecord[i] = taken[i];
    }
};

TEST_F(Rules, TheNextTierItsRequirementsAndWhatIsMissing) {
    const struct {
        int videos, days;
        std::array<int, 3> taken;
        int next;  // index of GetCurConfig, -1 for none
        bool videosMet, daysMet;
        const char* missing;  // for the next tier
        bool anyWithdrawable;
    } cases[] = {
        {4, 9, {0, 0, 0}, 0, false, true, "观看红包视频次数不够", false},
        {4, 0, {1, 0, 0}, 1, false, false, "观看红包视频次数不够", false},  // short of both: videos first
        {20, 2, {1, 0, 0}, 1, true, false, "登录天数不足3天", false},
        {20, 3, {1, 0, 0}, 1, true, true, "观看红包视频次数不够", true},
        {5, 0, {0, 0, 0}, 0, true, true, "观看红包视频次数不够", true},
        {60, 2, {1, 0, 0}, 1, true, false, "登录天数不足3天", true},  // the third tier asks no login days
        {60, 9, {1, 1, 1}, -1, false, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "videos " << c.videos << ", days " << c.days << ", next " << c.next);
        Player(c.videos, c.days, c.taken);
        const VelWithdrawConfig* next = packs().GetCurConfig();
        // A null config gives id 0, the same as the first tier, so the id alone cannot tell "all
        // taken" from "first tier next".
        EXPECT_EQ(packs().GetWithDrawId(next), std::max(c.next, 0));
        // This looks at every tier not yet taken, not just the next one: with 60 videos, 2 days
        // and the first tier taken, t20 lacks a day but t50 is open, so the answer is true.
        EXPECT_EQ(packs().CheckGetCash(), c.anyWithdrawable);
        if (c.next < 0) {
            EXPECT_EQ(next, nullptr);
            continue;
        }
        // Comparing addresses shows that GetCurConfig points into configs itself, so replacing or
        // clearing the list invalidates the pointer.
        ASSERT_EQ(next, &packs().configs[static_cast<std::size_t>(c.next)]);
        EXPECT_EQ(packs().GetCurRedPackStatus(*next), c.videosMet);
        EXPECT_EQ(packs().CheckExtraLimit(*next), c.daysMet);
        // The text falls back to the video message even when both requirements are met, as with 20
        // videos and 3 days, so it means something only after a check has failed.
        EXPECT_EQ(packs().GetLimitString(*next), c.missing);
    }
}

TEST_F(Rules, AnEmptyListHasNoTierAndNothingToWithdraw) {
    packs().configs.clear();
    // 100 videos and 100 days would satisfy each tier of SetUp's list, so the false below comes
    // from the empty list alone.
    Player(100, 100, {0, 0, 0});
    EXPECT_EQ(packs().GetCurConfig(), nullptr);
    EXPECT_FALSE(packs().CheckGetCash());
}

TEST_F(Rules, AVideoLimitOutsideTheListIsNone) {
    const struct {
        int id, limit;
    } cases[] = {{-1, 0}, {0, 5}, {2, 50}, {3, 0}, {17, 0}};
    for (const auto& c : cases) EXPECT_EQ(packs().GetWithdrawConfigVideoLimit(c.id), c.limit) << c.id;
}

TEST(RedValue, TheChanceOfRangeCChoosesTheRange) {
    auto& config = RedEnvelopeConfigService::Instance()->config;
    config.minA = 10, config.maxA = 12, config.minC = 100, config.maxC = 102;
    engine::Random::Seed(7);
    // 0 and 100 are the ends where the chosen range is certain, so each single draw can be
    // checked. The maximum is exclusive: 10 to 12 gives 10 or 11.
    for (const float percentC : {0.f, 100.f}) {
        config.percentC = percentC;
        for (int i = 0; i < 200; ++i) {
            const int v = RedEnvelopeConfigService::Instance()->GetRedValue();
            if (percentC == 0)
                EXPECT_TRUE(v == 10 || v == 11) << v;
            else
                EXPECT_TRUE(v == 100 || v == 101) << v;
        }
    }
}

TEST(LocalRedPacks, ANewStoreHoldsThreePacksAndTheLimitsAreStrict) {
    auto* store = RedPackDataManager::Instance();
    ASSERT_EQ(store->GetData().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const RedPack& p = store->GetData()[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.id, i + 1);
        EXPECT_EQ(p.balance, 1);
        EXPECT_EQ(p.adCountLimit, 3);
        EXPECT_EQ(p.loginDayLimit, 0);
        EXPECT_EQ(p.scoreLimit, 10);
        EXPECT_FALSE(p.isTake);
    }
    // The pack is marked in the store itself, so the later checks leave out id 2 and return only 1
    // and 3. The defaults checked above need a store that nothing has marked before.
    store->SetIsOver(store->GetData()[1]);
    EXPECT_TRUE(store->GetData()[1].isTake);
    EXPECT_TRUE(store->CheckAdCountLimit(3).empty()) << "3 is not below 3";
    const auto open = store->CheckAdCountLimit(4);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].id, 1);
    EXPECT_EQ(open[1].id, 3);
    // The login limit is 0 and the comparison is strict, so 0 days open nothing and 1 day opens
    // the two packs not taken.
    EXPECT_TRUE(store->CheckLoginDayLimit(0).empty());
    EXPECT_EQ(store->CheckLoginDayLimit(1).size(), 2u);
    EXPECT_TRUE(store->CheckScoreLimit(1000).empty());
}

}  // namespace
}  // namespace game_test
