#pragma once
// Last week's result, once per settled rank (RankSettlementBorder), and the one-time word on the best-score
// board with its gift of refresh items (RankTipsBorder).
#include <array>

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/popup/PopupBase.h"
#include "leaderboards/RankData.h"

namespace game {

class RankSettlementBorder : public TamoFramework::PopupBase {
public:
    engine::Ref<engine::ui::Image> icon;
    std::array<engine::SpritePtr, 3> iconSprites;
    engine::Ref<engine::ui::Text> rankLabel;
    engine::Ref<engine::ui::Text> rewardLabel;
    engine::Ref<engine::ui::Text> noRewardLabel;
    std::array<engine::Ref<engine::GameObject>, 3> encourageLabels;
    const RankRewardConfig* _config = nullptr;

    void Init();
    void OnClickConfirmBtn();

    // Takes the player's rank on last week's board into the profile's history: a rank other than the one
    // recorded is a new settlement, not yet shown.
    static void RecordLastWeekRank();
    // A settled rank whose popup has not been shown.
    static bool IsDue();

protected:
    void OnEnableProc() override { Init(); }
};

class RankTipsBorder : public TamoFramework::PopupBase {
public:
    static constexpr int kGiftRefreshItems = 3;
    void OnClickConfirmBtn();
};

// Registers the templates "RankSettlementBorder" and "RankTipsBorder".
void RegisterRankSettlementBorder();

}  // namespace game
