#pragma once
// The leaderboard panel: up to three boards behind tabs (weekly score, best score, withdrawn cash) and the
// player's own row. Its first opening explains the rules; later ones show an interstitial.
#include "engine/ui/Toggle.h"
#include "framework/popup/PopupBase.h"
#include "leaderboards/RankItem.h"

namespace game {

class RankPanel : public TamoFramework::PopupBase {
public:
    static constexpr const char* kInterName = "UI_Rank";

    engine::Ref<engine::GameObject> weeklyLeaderboard;
    engine::Ref<engine::GameObject> bestLeaderboard;
    engine::Ref<engine::GameObject> withdrawLeaderboard;
    engine::Ref<MyRankInfo> myRankInfo;
    engine::Ref<engine::ui::Toggle> weeklyToggle;
    engine::Ref<engine::ui::Toggle> scoreToggle;
    engine::Ref<engine::ui::Toggle> cashToggle;

    // A tab pressed: that tab's board is shown, the others hidden.
    void OnClickToggle(engine::ui::Toggle* pressed);

protected:
    void OnEnableProc() override;
    void OnDisableProc() override;

private:
    void ShowBoards();
};

// Registers the leaderboard popups' templates.
void RegisterLeaderboardTemplates();

}  // namespace game
