#pragma once
// Shown when this game's score target is reached: the cash it earned and the way to the host's withdraw
// page for it, and whether another target follows.
#include <optional>

#include "engine/ui/Text.h"
#include "framework/popup/PopupBase.h"
#include "net/game_service/CpUserData.h"

namespace game {

class ScoreRedPacketTip : public TamoFramework::PopupBase {
public:
    engine::Ref<engine::ui::Text> moneyLabel, reachScoreLabel, nextScoreLabel;
    engine::Ref<engine::GameObject> moreBtn;

    void Init(const OnceGameReward& reward);
    void OnWithdrawBtnClick();

private:
    std::optional<OnceGameReward> _reward;
};

// Registers the popup's template "ScoreRedPacketTip".
void RegisterScoreRedPacketTip();

}  // namespace game
