// The own weekly rank against the one the player was last shown.
#include <gtest/gtest.h>

#include "engine/store/SaveFile.h"
#include "game/UserGameDataManager.h"
#include "leaderboards/RankManager.h"
#include "tests/net/game_service/ServiceFixture.h"

namespace game_test {
namespace {

using namespace game;

class OwnRank : public ServiceFixture {
protected:
    // Replaces the whole board with one row for the player "me". The last member is the rank, the
    // one value these tests vary.
    static void OnBoardAt(int sort) { cp().rankData.weekRankList = {{"me", "", "", 100, 0, sort}}; }
    static int& preRank() { return UserGameDataManager::Instance()->data.preRank; }
    static RankManager& ranks() { return *RankManager::Instance(); }
    void SetUp() override {
        ServiceFixture::SetUp();
        // This has to equal the uid in the row of OnBoardAt, or the player would not be found on
        // the board.
        cp().data.info.uid = "me";
    }
};

TEST_F(OwnRank, TheStatusComparesTheCurrentRankWithTheOneLastShown) {
    // A smaller number is a better rank, so going from 12 to 9 is UP and from 9 to 12 is DOWN.
    const struct {
        int shown, now;
        RankStatus status;
    } cases[] = {{12, 9, RankStatus::UP}, {9, 12, RankStatus::DOWN}, {9, 9, RankStatus::NONE},
                 {7, 0, RankStatus::UP}};  // dropped off the board: the plain comparison
    for (const auto& c : cases) {
        preRank() = c.shown;
        OnBoardAt(c.now);
        // OnBoardAt(0) has just written a row with rank 0. Clearing it takes the player off the
        // board altogether, and the rank then counts as 0.
        if (c.now == 0) cp().rankData.weekRankList.clear();
        ranks().UpdateMyRank();
        EXPECT_EQ(ranks().GetMyRankStatus(), c.status) << c.shown << " -> " << c.now;
        // The status has to be read before this call, which copies the current rank into preRank
        // and so turns any difference into NONE.
        ranks().UpdatePreRank();  // the panel closes
        EXPECT_EQ(preRank(), c.now);
        EXPECT_EQ(ranks().GetMyRankStatus(), RankStatus::NONE);
    }
}

TEST_F(OwnRank, NothingIsKnownBeforeTheFirstLookAndTheFirstRankBecomesTheOneShown) {
    preRank() = 0;
    EXPECT_EQ(ranks().GetMyRankStatus(), RankStatus::NONE);
    // With no rank taken yet there is nothing to copy, and preRank stays at 0.
    ranks().UpdatePreRank();
    EXPECT_EQ(preRank(), 0);
    OnBoardAt(15);
    // The first look writes 15 into preRank by itself. Compared plainly, 0 against 15 would give
    // DOWN for a player who had never been shown a rank.
    ranks().UpdateMyRank();
    EXPECT_EQ(preRank(), 15);
    EXPECT_EQ(ranks().GetMyRankStatus(), RankStatus::NONE);
}

TEST_F(OwnRank, TheRankIsTakenOnTheFirstFrameAndThenEveryMinuteOfRealTime) {
    preRank() = 20;
    OnBoardAt(20);
    // Touching the instance creates the manager, so that the frames below have its routine to run.
    ranks();
    engine::Loop::Frame(1.f / 60);  // starts
    engine::Loop::Frame(1.f / 60);  // the routine's first step
    ASSERT_TRUE(ranks().myRank());
    EXPECT_EQ(ranks().myRank()->sort, 20);
    OnBoardAt(8);
    // After 59 seconds the minute is not over, so the move to 8 must not be visible yet. The 1.5
    // seconds below bring the wait to over 60.
    engine::Loop::Frame(59.f);
    EXPECT_EQ(ranks().myRank()->sort, 20);
    engine::Loop::Frame(1.5f);
    engine::Loop::Frame(1.f / 60);
    EXPECT_EQ(ranks().myRank()->sort, 8);
    EXPECT_EQ(ranks().GetMyRankStatus(), RankStatus::UP);
}

TEST_F(OwnRank, QuittingKeepsTheCurrentRankAsTheOneShown) {
    preRank() = 12;
    OnBoardAt(9);
    ranks().UpdateMyRank();
    // UpdatePreRank is not called in this test, so quitting alone has to bring the 9 into the
    // profile and have it stored.
    engine::Loop::Quit();
    Frame();
    // Reads the record back from the save file, because the profile in memory would not prove that
    // anything was written.
    const auto stored = engine::SaveFile::LoadRecord<UserGameData>(UserGameDataManager::Key());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->preRank, 9);
}

}  // namespace
}  // namespace game_test
