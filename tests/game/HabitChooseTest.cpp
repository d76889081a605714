/*
 * Opens the control habit popup over a running game, once with no habit stored and once with one,
 * and follows a pick from the popup into the live profile and the save file.
 */
#include "tests/game/GameFixture.h"

#include "engine/store/SaveFile.h"
#include "framework/popup/PopupManager.h"
#include "game/HabitChoose.h"

namespace game_test {
namespace {

using HabitChooseTest = GameFixture;

TEST_F(HabitChooseTest, TheCloseButtonNeedsAChoiceAndAChoiceIsSavedAtOnce) {
    struct Case {
        int habitBefore;
        bool pickRegular;
        bool closeShown;
    };
    for (Case c : {Case{-1, true, false}, Case{1, false, true}}) {
        // -1 means no choice yet, so there is no way to close without picking; with 1 stored, the
        // regular option shows its active image instead of its button.
        UserGameDataManager::Instance()->data.operationHabit = c.habitBefore;
        auto* popup = TamoFramework::PopupManager::Instance()->Show<HabitChoose>();
        ASSERT_NE(popup, nullptr);
        Frame(2);
        EXPECT_EQ(popup->btnClose->gameObject()->activeSelf(), c.closeShown);
        if (c.habitBefore == 1) {
            EXPECT_TRUE(popup->imgRegularAct->gameObject()->activeSelf());
            EXPECT_FALSE(popup->btnRegular->gameObject()->activeSelf());
        }
        if (c.pickRegular)
            popup->Regular();
        else
            popup->Offset();
        int expected = c.pickRegular ? 1 : 0;
        EXPECT_EQ(UserGameDataManager::Instance()->data.operationHabit, expected);
        // Read back with no pause or quit in between, so the pick itself must have written the
        // file.
        auto stored = engine::SaveFile::LoadRecord<UserGameData>("UserGameData");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->operationHabit, expected);
        Frame(40);  // the closing animation
        EXPECT_FALSE(popup->gameObject()->activeSelf());
    }
}

}  // namespace
}  // namespace game_test
