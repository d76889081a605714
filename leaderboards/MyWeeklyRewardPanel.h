#pragma once
// The player's weekly standing above the weekly board: while last week's reward can be claimed, its rank,
// amount and the time left to claim it; otherwise this week's rank, the reward of its band, the time left in
// the week and, off the board, the progress towards the last place.
#include <string>

#include "engine/render/AnimPlayer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/singletons/UpdateManager.h"

namespace game {

class MyWeeklyRewardPanel : public TamoFramework::UpdatableBehaviour {
public:
    engine::Ref<engine::GameObject> rankIcons;  // one child per reward band, the first for none
    engine::Ref<engine::ui::Text> rankLabel;
    engine::Ref<engine::ui::Text> timeLabel;
    engine::Ref<engine::ui::Text> rewardLabel;
    engine::Ref<engine::ui::Text> rewardTimeLabel;
    engine::Ref<engine::GameObject> preWeekRewardTip;
    engine::Ref<engine::GameObject> descLabel;
    engine::Ref<engine::GameObject> getBtn;
    engine::Ref<engine::AnimPlayer> getCashAnim;
    engine::Ref<engine::ui::Slider> progress;
    engine::Ref<engine::ui::Text> progressLabel;

    void UpdateReward();
    void UpdateIcon(int rank);
    void OnClickRuleBtn();
    void OnClickWithdrawBtn();
    void OnClickRecordBtn();

protected:
    void OnUpdate() override { UpdateReward(); }
    void OnEnable() override;
    void OnDisable() override;
};

// The band's reward of a ranked player, "0元" for a player off the board or outside every band.
std::string BandRewardText(int sort);
// weekBest / scoreMin on the slider; a target of 0 counts as reached.
float WeekProgress(int weekBest, int scoreMin);

}  // namespace game
