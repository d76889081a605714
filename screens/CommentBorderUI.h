#pragma once
// The invitation to rate the game. It opens once, when the player's third game ends, unless the player has
// already rated it.
#include "framework/popup/PopupBase.h"

namespace game {

class CommentBorderUI : public TamoFramework::PopupBase {
public:
    static constexpr int kInviteAfterGames = 3;
    // The game that just ended is the one to invite after (game starts are counted, restarts included).
    static bool IsDue();

    void OnClickCommentBtn();
    void OnClickCloseBtn();
};

// Registers the popup's template "CommentBorderUI".
void RegisterCommentBorderUI();

}  // namespace game
