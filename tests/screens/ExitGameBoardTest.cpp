/*
 * Drives the quit dialog over the running game by injected keys and direct button calls. The back
 * key opens it, a cancel closes it and leaves the game process as it was, and the confirmation
 * raises the loop's quit request.
 */
#include "tests/screens/ScreenFixture.h"

#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "screens/ExitGameBoard.h"

namespace game_test {
namespace {

using ExitBoard = ScreenFixture;

TEST_F(ExitBoard, TheBackKeyAsksAndOnlyTheConfirmationQuits) {
    engine::Input::InjectBackKey();
    Frame(2);
    auto* board = Showing<ExitGameBoard>();
    ASSERT_NE(board, nullptr);
    board->OnClickCancel();
    Frame(kCloseFrames);
    EXPECT_EQ(Showing<ExitGameBoard>(), nullptr);
    EXPECT_FALSE(engine::Loop::quitRequested());
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Gameing);

    engine::Input::InjectBackKey();
    Frame(2);
    board = Showing<ExitGameBoard>();
    ASSERT_NE(board, nullptr);
    board->OnClickConfirm();
    // No frame runs in between: the confirmation sets the request within the call.
    EXPECT_TRUE(engine::Loop::quitRequested());
}

// Enter takes the dialog's lead (green) choice, the safe one; the confirmation is a Tab away.
TEST_F(ExitBoard, EscapeAndEnterKeepPlayingAndTabThenEnterQuits) {
    // The second round also shows that the dialog opens again after being dismissed.
    for (engine::KeyCode answer : {engine::KeyCode::Escape, engine::KeyCode::Return}) {
        engine::Input::InjectBackKey();
        Frame(2);
        ASSERT_NE(Showing<ExitGameBoard>(), nullptr);
        engine::Input::InjectKeyTap(answer);
        // Two frames to take the key, then the closing time.
        Frame(2 + kCloseFrames);
        EXPECT_EQ(Showing<ExitGameBoard>(), nullptr);
        EXPECT_FALSE(engine::Loop::quitRequested());
    }
    engine::Input::InjectBackKey();
    Frame(2);
    ASSERT_NE(Showing<ExitGameBoard>(), nullptr);
    for (engine::KeyCode key : {engine::KeyCode::Tab, engine::KeyCode::Tab, engine::KeyCode::Return}) {
        engine::Input::InjectKeyTap(key);
        // Frames between the taps let each key be handled before the next.
        Frame(2);
    }
    EXPECT_TRUE(engine::Loop::quitRequested());
}

}  // namespace
}  // namespace game_test
