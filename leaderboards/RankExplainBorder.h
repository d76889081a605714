#pragma once
// The rules popup: the rules text, the weekly reward bands and last week's board, each page behind a tab
// shown only when the service offers it.
#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/popup/PopupBase.h"
#include "leaderboards/RankData.h"

namespace game {

class RankExplainBorder : public TamoFramework::PopupBase {
public:
    engine::Ref<engine::ui::Toggle> ruleToggle;
    engine::Ref<engine::ui::Toggle> rewardToggle;
    engine::Ref<engine::ui::Toggle> lastWeekRankToggle;
    engine::Ref<engine::ui::Text> ruleLabel;
    engine::Ref<engine::GameObject> rulePanel;
    engine::Ref<engine::GameObject> rewardPanel;
    engine::Ref<engine::GameObject> lastWeekPanel;

    // A tab pressed: its page is shown, the others hidden.
    void OnClickToggle(engine::ui::Toggle* pressed);
    void OnClickClose();

protected:
    void OnEnableProc() override;

private:
    void ShowPages();
};

// The reward bands in a list, one row a band.
class WeeklyRankRewardPanel : public engine::Component {
public:
    engine::Ref<engine::ui::ScrollView> scrollView;
    float rowHeight = 90;
    std::function<engine::GameObject*(engine::ui::RectTransform*)> makeRow;

protected:
    void OnEnable() override;

private:
    const std::vector<RankRewardConfig>* _configs = nullptr;  // the data's own list, refilled in place
};

class WeeklyRankRewardItem : public engine::Component {
public:
    engine::Ref<engine::GameObject> iconRoot;  // one child per band position
    engine::Ref<engine::ui::Text> rankLabel;
    engine::Ref<engine::ui::Text> rewardLabel;

    void Init(int index, const RankRewardConfig& config);
};

// Registers the template "RankExplainBorder".
void RegisterRankExplainBorder();

}  // namespace game
