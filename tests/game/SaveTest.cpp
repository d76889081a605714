/*
 * Checks what survives when the app is left and started again. The usual path sets up live state,
 * pauses so that it is stored, may alter the stored file, then drops the world and runs the scene
 * again on the same directory. The profile and the game in progress are separate records, so
 * damage to one must not cost the other. Some tests take part of that path, such as a pause
 * without a restart or a quit before the board is laid, and the last one checks countdowns against
 * a fixed clock.
 */
#include "tests/game/GameFixture.h"

#include <functional>

#include "engine/store/SaveFile.h"
#include "framework/time/TimeManager.h"
#include "net/game_service/CpDataManager.h"

namespace game_test {
namespace {

// The app is left (paused) and started again on the same save file.
class SaveTest : public GameFixture {
protected:
    // The order matters: the pause writes the files, so whileAway must come after it or its edits
    // would be overwritten, and before the scene runs, which reads them. Unlike SetUp, this
    // neither wipes the directory nor sets the tutorial fields, so the profile seen afterwards is
    // the stored one.
    void LeaveAndReturn(const std::function<void()>& whileAway = [] {}) {
        engine::Loop::Pause(true);
        whileAway();
        engine::ResetWorld();
        engine::DataDir::Set(dir_.string());
        RegisterSettingsAssets();
        RegisterGameTemplates();
        engine::SceneManager::RunScene(GameScene());
        Frame();
    }
};

TEST_F(SaveTest, AGameLeftMidwayComesBackWithItsBoardScoreComboAndTrayFromSlotZero) {
    // A game left with the step at -1 is not resumed, so the tests that expect their board back
    // set it to 1.
    UserGameDataManager::Instance()->data.tutorialStep = 1;
    BoardOf({0, 9, 18, 63});
    // BoardOf lays blue blocks, so one pink block shows that colours are stored per square.
    field().GetSquares()[9]->block->SetOriginColor(BlockColorType::pink);
    Tray({1, 3, 5});
    Put(0, 7, 0);  // slot 0 is used: the other two come back in slots 0 and 1
    // Set after the put, which changes the score and the combo counter itself.
    save().curScore = 321;
    save().continueCrush = 2;
    LeaveAndReturn();
    EXPECT_TRUE(save().isSaved);
    EXPECT_EQ(save().curScore, 321);
    EXPECT_EQ(save().continueCrush, 2);
    std::vector<int> filled;
    for (Square* s : field().GetSquares())
        if (s->block) filled.push_back(s->id);
    // 56 is the 1x1 put at row 7, column 0: 7 * 8 + 0.
    EXPECT_EQ(filled, (std::vector<int>{0, 9, 18, 56, 63}));
    EXPECT_EQ(field().GetSquares()[9]->block->blockColorType, BlockColorType::pink);
    ASSERT_EQ(field().GetCubeGroup().size(), 2u);
    EXPECT_EQ(Group(0)->Data->id, 3);
    EXPECT_EQ(Group(0)->transform()->parent(), field().GetTouchField()[0].get());
    EXPECT_EQ(Group(1)->Data->id, 5);
    EXPECT_LT(GameDataManager::inst->duration, 0.1f);  // the running time starts again
}

TEST_F(SaveTest, AWrongFieldOfTheProfileKeepsTheRestOfItAndTheGameInProgress) {
    UserGameDataManager::Instance()->data.tutorialStep = 1;
    UserGameDataManager::Instance()->data.playerId = 77;
    BoardOf({0, 9});
    save().curScore = 321;
    LeaveAndReturn([] {
        const auto key = UserGameDataManager::Key();
        auto profile = nlohmann::json::parse(*engine::SaveFile::Load(key));
        // 1e30 is a valid JSON number but too large even for a 64-bit integer, and withdrawRecord
        // gets text. The bad loginDay falls back to 0 while playerId stays 77.
        profile["loginDay"] = 1e30;
        profile["withdrawRecord"] = "lots";
        ASSERT_TRUE(engine::SaveFile::Save(key, profile.dump()));
    });
    EXPECT_EQ(UserGameDataManager::Instance()->data.loginDay, 0);
    EXPECT_EQ(UserGameDataManager::Instance()->data.playerId, 77);
    EXPECT_EQ(UserGameDataManager::Instance()->data.tutorialStep, 1);
    EXPECT_EQ(save().curScore, 321);
    EXPECT_EQ(Filled(), 2);
}

TEST_F(SaveTest, AnUnreadableProfileLeavesTheGameInProgress) {
    UserGameDataManager::Instance()->data.tutorialStep = 1;
    BoardOf({0, 9});
    save().curScore = 321;
    // JSON cut off in the middle, so no field of the profile can be recovered.
    LeaveAndReturn([] { ASSERT_TRUE(engine::SaveFile::Save(UserGameDataManager::Key(), "{\"playerId\": ")); });
    EXPECT_EQ(save().curScore, 321);
    EXPECT_EQ(Filled(), 2);
    // Nothing is altered this time: leaving from the recovered state must store the game again,
    // not an empty one.
    LeaveAndReturn();
    EXPECT_EQ(save().curScore, 321);
}

TEST_F(SaveTest, AStoredTrayLongerThanTheTrayDealsItsSlotsAndNoMore) {
    UserGameDataManager::Instance()->data.tutorialStep = 1;
    BoardOf({0});
    LeaveAndReturn([] {
        const auto key = GameSaveDataManager::Key();
        auto game = nlohmann::json::parse(*engine::SaveFile::Load(key));
        game["blockData"] = nlohmann::json::array();
        // Each entry is a well-formed 1x1 group, so it is just their number that exceeds the tray.
        for (int i = 0; i < 4000; ++i) game["blockData"].push_back({{"id", 1}, {"colorType", 0}});
        ASSERT_TRUE(engine::SaveFile::Save(key, game.dump()));
    });
    // The one filled square proves that the saved game was resumed; a fresh game would also have
    // three groups, but an empty board.
    EXPECT_EQ(Filled(), 1);
    EXPECT_EQ(field().GetCubeGroup().size(), 3u);
}

TEST_F(SaveTest, QuittingBeforeTheBoardIsLaidKeepsTheSavedGame) {
    UserGameDataManager::Instance()->data.tutorialStep = 1;
    BoardOf({3, 4});
    save().curScore = 55;
    // The restart is written out here because LeaveAndReturn would run the scene and a frame,
    // laying the board before the quit.
    engine::Loop::Pause(true);
    engine::ResetWorld();
    engine::DataDir::Set(dir_.string());
    RegisterSettingsAssets();
    RegisterGameTemplates();
    EXPECT_EQ(save().curScore, 55);  // the saved game is loaded before the scene is
    engine::SceneManager::SetBuildList({GameScene()});
    engine::SceneManager::LoadScene(0);
    engine::Loop::Quit();  // the quit comes in the frame that builds the scene, before the board is laid
    Frame();
    // The run that quit had not laid its board, so storing that board would have wiped squares 3
    // and 4 from the file.
    LeaveAndReturn();
    EXPECT_EQ(save().curScore, 55);
    EXPECT_EQ(Filled(), 2);
}

TEST_F(SaveTest, LeavingInTheTutorialOnTheResultScreenOrInARevivalGivesAFreshGame) {
    struct Case {
        int tutorialStep;
        GameProcess process;
    };
    // Each case has one reason not to resume: the tutorial is not passed, or the process is
    // something other than Gameing.
    for (Case c : {Case{-1, GameProcess::Gameing}, Case{1, GameProcess::Over}, Case{1, GameProcess::Revival}}) {
        UserGameDataManager::Instance()->data.tutorialStep = c.tutorialStep;
        BoardOf({5, 6});
        save().curScore = 77;
        GameDataManager::SetGameProcess(c.process);
        LeaveAndReturn();
        EXPECT_EQ(save().curScore, 0);
        EXPECT_EQ(Filled(), 0);
        EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Gameing);
        EXPECT_EQ(field().GetCubeGroup().size(), 3u);
    }
}

TEST_F(SaveTest, APauseOfAGameNotWorthResumingStoresAnEmptyGameAndLeavesTheLiveOneAlone) {
    struct Case {
        int tutorialStep;
        GameProcess process;
        int score;
    };
    // A finished game, and a first game before the tutorial is passed.
    for (Case c : {Case{1, GameProcess::Over, 11}, Case{-1, GameProcess::Gameing, 63}}) {
        UserGameDataManager::Instance()->data.tutorialStep = c.tutorialStep;
        BoardOf({5, 6});
        save().curScore = c.score;
        GameDataManager::SetGameProcess(c.process);
        engine::Loop::Pause(true);
        engine::Loop::Pause(false);
        Frame();
        // The empty game goes to the file alone. The world was not reset, so the player returns to
        // the same score, process and two blocks.
        EXPECT_EQ(save().curScore, c.score);
        EXPECT_EQ(GameDataManager::gameProcess(), c.process);
        EXPECT_EQ(Filled(), 2);
        auto stored = engine::SaveFile::LoadRecord<GameSaveData>(GameSaveDataManager::Key());
        ASSERT_TRUE(stored);
        // Compared as JSON, so every field that gets serialised has to match a default-built game.
        EXPECT_EQ(nlohmann::json(*stored), nlohmann::json(GameSaveData{}));
    }
}

TEST_F(SaveTest, AnOlderProfileWithFewerCourseFlagsIsPadded) {
    engine::Loop::Pause(true);
    engine::ResetWorld();
    engine::DataDir::Set(dir_.string());
    // Written after the pause, which stores the live profile, and before the Instance() call
    // below, which loads this one. The single flag is kept and a 0 is added to make two.
    ASSERT_TRUE(engine::SaveFile::Save("UserGameData", R"({"courseFlags":[1],"gameCount":4,"_schema":1})"));
    auto& data = UserGameDataManager::Instance()->data;
    EXPECT_EQ(data.courseFlags, (std::vector<int>{1, 0}));
    EXPECT_EQ(data.gameCount, 4);
}

TEST_F(SaveTest, CountdownsOfTheOnlinePacketAndTheRefreshVideo) {
    // With the clock fixed, the countdowns come out as exact seconds.
    auto now = TamoFramework::DateTime::FromParts(2026, 12, 23, 12, 0, 0);
    TamoFramework::TimeManager::SetNow(now);
    auto& once = CpDataManager::Instance()->onceGameData;
    auto* user = UserGameDataManager::Instance();
    once.onlineRedLeft = 2;
    once.onlineCdEnd = now.AddSeconds(90);
    EXPECT_EQ(user->OnlineLeftTime(), 90);
    EXPECT_FALSE(user->OnlineValid());
    // An end already 5 seconds past gives 0, not -5, and makes the packet available.
    once.onlineCdEnd = now.AddSeconds(-5);
    EXPECT_EQ(user->OnlineLeftTime(), 0);
    EXPECT_TRUE(user->OnlineValid());
    // With no packets left the maximum is reached, so the packet is unavailable even though its
    // countdown has ended.
    once.onlineRedLeft = 0;
    EXPECT_TRUE(user->OnlineMax());
    EXPECT_FALSE(user->OnlineValid());
    user->data.videoForRefreshTimeEnd = now.AddSeconds(500);
    EXPECT_EQ(user->VideoForRefreshLeftTime(), 120);  // clamped to the configured interval
    user->data.videoForRefreshTimeEnd = now.AddSeconds(-1);
    EXPECT_TRUE(user->VideoForRefreshValid());
}

}  // namespace
}  // namespace game_test
