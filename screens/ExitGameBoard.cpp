/*
 * Builds the quit question and handles its two buttons: confirming asks the engine's loop to quit,
 * cancelling only closes the popup.
 */
#include "screens/ExitGameBoard.h"

#include "engine/core/Loop.h"
#include "game/GameExtension.h"
#include "screens/PopupLayout.h"

namespace game {

void ExitGameBoard::OnClickConfirm() {
    GameExtension::PlaySound(SoundType::btn);
    engine::Loop::Quit();
}

void ExitGameBoard::OnClickCancel() {
    GameExtension::PlaySound(SoundType::btn);
    Close();
}

void RegisterExitGameBoard() {
    RegisterPopupTemplate<ExitGameBoard>("ExitGameBoard", 560, 360, [](PopupLayout& layout, ExitGameBoard& popup) {
        layout.Title("ExitTitle");
        layout.Hint("ExitHint", 110, 50);
        // The callbacks hold a reference to the popup, so they are valid only for as long as it
        // lives.
        layout.Choices({"btnCancel", "ExitCancel", [&popup] { popup.OnClickCancel(); }},
                       {"btnConfirm", "ExitConfirm", [&popup] { popup.OnClickConfirm(); }});
    });
}

}  // namespace game
