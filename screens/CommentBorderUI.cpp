/*
 * Decides when the rating invitation is due and handles its two answers, which the registered
 * template wires to its buttons. Either answer closes the popup, but only going to rate marks the
 * profile as rated.
 */
#include "screens/CommentBorderUI.h"

#include "game/GameExtension.h"
#include "game/UserGameDataManager.h"
#include "platform/PlatformManager.h"
#include "screens/PopupLayout.h"

namespace game {

bool CommentBorderUI::IsDue() {
    const UserGameData& user = UserGameDataManager::Instance()->data;
    // Equality, not "at least": a player who declines at 3 games isn't asked again at 4.
    return !user.isComment && user.gameCount == kInviteAfterGames;
}

void CommentBorderUI::OnClickCommentBtn() {
    GameExtension::PlaySound(SoundType::btn);
    // Set before the platform call, so it holds whether or not a rating is really left.
    UserGameDataManager::Instance()->data.isComment = true;
    PlatformManager::Instance()->GoGameComment();
    Close();
}

void CommentBorderUI::OnClickCloseBtn() {
    GameExtension::PlaySound(SoundType::btn);
    Close();
}

void RegisterCommentBorderUI() {
    RegisterPopupTemplate<CommentBorderUI>("CommentBorderUI", 560, 400, [](PopupLayout& layout, CommentBorderUI& popup) {
        layout.Title("CommentTitle");
        layout.Hint("CommentHint", 110, 100);
        layout.Choices({"btnComment", "CommentGo", [&popup] { popup.OnClickCommentBtn(); }},
                       {"btnClose", "CommentLater", [&popup] { popup.OnClickCloseBtn(); }});
    });
}

}  // namespace game
