/*
 * Runs the leaderboard panel from opening to closing. Opening offers the boards that the rank data
 * allows, shows the one the toggles select and updates the profile, then brings up either the
 * rules popup or an interstitial. A tab press settles the toggles before the boards are switched,
 * and closing stores the weekly rank that later comparisons start from.
 */
#include "leaderboards/RankPanel.h"

#include "engine/core/GameObject.h"
#include "framework/popup/PopupManager.h"
#include "game/GameExtension.h"
#include "game/UserGameDataManager.h"
#include "leaderboards/RankExplainBorder.h"
#include "leaderboards/RankManager.h"
#include "leaderboards/RankTabs.h"
#include "net/game_service/CpDataManager.h"
#include "platform/AdManager.h"

namespace game {

void RankPanel::OnEnableProc() {
    const RankData& data = CpDataManager::Instance()->rankData;
    OfferTabs({{weeklyToggle.get(), data.isShowWeekRank},
               {scoreToggle.get(), data.isShowScoreRank},
               {cashToggle.get(), data.isShowMoneyRank}});
    ShowBoards();
    UserGameData& profile = UserGameDataManager::Instance()->data;
    profile.isResetWeeklyRank = false;
    // The flag starts the panel's two paths: while it is false the rules are shown and it is set,
    // so the next opening takes the interstitial path.
    if (profile.isOpenRank) {
        AdManager::Instance()->ShowOptimizedInter(kInterName);
    } else {
        TamoFramework::PopupManager::Instance()->Show<RankExplainBorder>();
        profile.isOpenRank = true;
    }
}

// Done on closing and not on opening, so the rise or fall can still be read while the panel is up.
// It changes nothing if no rank has been read yet.
void RankPanel::OnDisableProc() { RankManager::Instance()->UpdatePreRank(); }

void RankPanel::OnClickToggle(engine::ui::Toggle* pressed) {
    GameExtension::PlaySound(SoundType::btn);
    PressTab(pressed, {weeklyToggle.get(), scoreToggle.get(), cashToggle.get()});
    ShowBoards();
}

void RankPanel::ShowBoards() {
    ShowTabPages({{weeklyToggle.get(), weeklyLeaderboard.get()},
                  {scoreToggle.get(), bestLeaderboard.get()},
                  {cashToggle.get(), withdrawLeaderboard.get()}});
}

}  // namespace game
