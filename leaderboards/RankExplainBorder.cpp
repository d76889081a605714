/*
 * Puts the rank data of CpDataManager on screen in the rules popup. On enable it offers the tabs
 * that the data's flags allow, shows the pages to match the toggles and fills in the rule text; a
 * tab press goes through the same page step. The reward page sets up its virtual list once and
 * afterwards only refreshes it, and each row turns one band into a rank range and a sum of money.
 */
#include "leaderboards/RankExplainBorder.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "game/GameExtension.h"
#include "leaderboards/RankTabs.h"
#include "net/game_service/CpDataManager.h"
#include "screens/MoneyText.h"

namespace game {

void RankExplainBorder::OnEnableProc() {
    const RankData& data = CpDataManager::Instance()->rankData;
    OfferTabs({{ruleToggle.get(), data.isShowRule},
               {rewardToggle.get(), data.isShowRewardConfig},
               {lastWeekRankToggle.get(), data.isShowLastWeekRank}});
    ShowPages();
    if (ruleLabel) ruleLabel->SetText(data.rule);
}

void RankExplainBorder::OnClickToggle(engine::ui::Toggle* pressed) {
    GameExtension::PlaySound(SoundType::btn);
    // The toggles must be settled first, because ShowPages picks the page from them.
    PressTab(pressed, {ruleToggle.get(), rewardToggle.get(), lastWeekRankToggle.get()});
    ShowPages();
}

void RankExplainBorder::ShowPages() {
    ShowTabPages({{ruleToggle.get(), rulePanel.get()},
                  {rewardToggle.get(), rewardPanel.get()},
                  {lastWeekRankToggle.get(), lastWeekPanel.get()}});
}

void RankExplainBorder::OnClickClose() {
    GameExtension::PlaySound(SoundType::btn);
    Close();
}

void WeeklyRankRewardPanel::OnEnable() {
    auto* view = scrollView.get();
    if (!view) return;
    if (!_configs) {
        // A pointer into rankData and not a copy, so later enables read the bands the vector holds
        // by then. It relies on that vector staying at the same address.
        _configs = &CpDataManager::Instance()->rankData.weekRewardConfig;
        engine::ui::ScrollView::ListSetup list;
        list.itemHeight = rowHeight;
        list.createItem = makeRow;
        list.itemCount = [this] { return static_cast<int>(_configs->size()); };
        list.updateItem = [this](int index, engine::GameObject* item) {
            item->SetActive(true);
            // The size is tested again here, as the bands may have become fewer since the row was
            // laid out.
            if (auto* row = item->GetComponent<WeeklyRankRewardItem>(); row && index < static_cast<int>(_configs->size()))
                row->Init(index, (*_configs)[index]);
        };
        view->SetVirtualList(std::move(list));
    }
    view->RefreshNextFrame();
    // An empty list has no row 0 to scroll to.
    if (!_configs->empty()) view->ScrollToIndex(0);
}

void WeeklyRankRewardItem::Init(int index, const RankRewardConfig& config) {
    ShowOnlyChild(iconRoot.get(), index);
    // A band of one rank shows one number: 1 to 1 gives "1", while 4 to 10 gives "4-10".
    if (rankLabel)
        rankLabel->SetText(config.startIndex == config.endIndex ? std::to_string(config.startIndex)
                                                                : fmt::format("{}-{}", config.startIndex, config.endIndex));
    if (rewardLabel) rewardLabel->SetText(YuanAmount(config.money));
}

}  // namespace game
