// The game's calls into the game service: the configuration at the start of a game, the upload at its end.
#include <gtest/gtest.h>

#include "leaderboards/RankManager.h"
#include "net/game_service/CpDataManager.h"
#include "tests/game/FakeHost.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

class DeviceGame : public GameFixture {
protected:
    FakeHost host;  // installed before the scene starts
};

TEST_F(DeviceGame, AGameAsksForItsConfigurationAndGoesOnWhenItArrives) {
    ASSERT_EQ(host.Of("requestGameInfo").size(), 1u);
    UserGameDataManager::Instance()->data.refreshItemCnt = 0;
    host.Of("requestGameInfo")[0].callback->onSuccess(R"({"game_param_mrcsdjsl":4,"game_param_mjkfhcs":2})", 0, "");
    EXPECT_EQ(UserGameDataManager::Instance()->data.refreshItemCnt, 0);  // the listener waits for the next frame
    Frame();
    EXPECT_EQ(UserGameDataManager::Instance()->data.refreshItemCnt, 4);
    EXPECT_EQ(CpDataManager::Instance()->onceGameData.perGameReliveMax, 2);
}

TEST_F(DeviceGame, TheEndOfAGameUploadsItAndANewWeeklyBestRefreshesTheRankASecondLater) {
    CpDataManager::Instance()->data.game.weekBest = 100;
    save().curScore = 340;
    save().step = 12;
    save().totalCrush = 5;
    GameDataManager::inst->duration = 95.7f;
    GameDataManager::inst->RecordTheTop(true);
    ASSERT_EQ(host.Of("requestUploadScore").size(), 1u);
    EXPECT_EQ(host.Of("requestUploadScore")[0].args, (bridge::Args{340, 2, 95, 12, 5}));
    EXPECT_EQ(CpDataManager::Instance()->data.game.weekBest, 340);
    Frame(30);
    EXPECT_FALSE(RankManager::Instance()->UpdateLeaderboardNow());
    Frame(40);
    EXPECT_TRUE(RankManager::Instance()->UpdateLeaderboardNow());
    ASSERT_TRUE(RankManager::Instance()->myRank());
    EXPECT_EQ(RankManager::Instance()->myRank()->score, 340);

    RankManager::Instance()->SetUpdateLeaderboardNow(false);
    GameDataManager::inst->RecordTheTop(false);  // during play: no upload, the weekly best stays
    save().curScore = 0;
    GameDataManager::inst->RecordTheTop(true);  // nothing to upload
    Frame(70);
    EXPECT_EQ(host.Of("requestUploadScore").size(), 1u);
    EXPECT_FALSE(RankManager::Instance()->UpdateLeaderboardNow());
}

}  // namespace
}  // namespace game_test
