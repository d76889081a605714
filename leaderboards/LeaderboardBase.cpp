/*
 * Runs a leaderboard's life on screen: enabling a board subscribes it to rank answers, refreshes
 * the rows it holds and requests new ones when the last request is old enough. An answer is stored
 * in CpDataManager first; the board then points at that list, sorts it in place and redraws.
 * Disabling unsubscribes. The weekly and score boards add a layout change or a popup around the
 * shared OnEnable.
 */
#include "leaderboards/LeaderboardBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/popup/PopupManager.h"
#include "game/UserGameDataManager.h"
#include "leaderboards/RankDataResponse.h"
#include "leaderboards/RankManager.h"
#include "leaderboards/RankSettlementBorder.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"

namespace game {

// Once, on the first showing: the layout's references are all set by then.
void LeaderboardBase::SetUpList() {
    auto* view = scrollView.get();
    if (_listReady || !view) return;
    _listReady = true;
    engine::ui::ScrollView::ListSetup list;
    list.itemHeight = rowHeight;
    list.createItem = makeRow;
    // The callbacks go through otherDatas at the time they are called, so they follow its switch
    // from _noRows to the data's own list without a new setup.
    list.itemCount = [this] { return static_cast<int>(otherDatas->size()); };
    list.updateItem = [this](int index, engine::GameObject* item) {
        item->SetActive(true);
        if (auto* row = item->GetComponent<RankItem>(); row && index < static_cast<int>(otherDatas->size()))
            row->Init(type, &(*otherDatas)[index]);
    };
    view->SetVirtualList(std::move(list));
}

void LeaderboardBase::OnEnable() {
    SetUpList();
    RankDataResponse::onRankDataResponse.Add([this] { OnRankDataResponse(); }, this);
    if (auto* view = scrollView.get()) {
        view->RefreshNextFrame();
        if (!otherDatas->empty()) view->ScrollToIndex(0);
    }
    const float now = engine::Time::time();
    RankManager* ranks = RankManager::Instance();
    // With the last fetch at 100, opening at 130 gives 30 < 60 and shows the own row already held,
    // while opening at 160 fetches again. A pending UpdateLeaderboardNow skips the wait.
    if (_time != 0 && now - _time < kFetchInterval && !ranks->UpdateLeaderboardNow()) {
        if (auto* mine = myRankInfo.get()) mine->Init(type, &myData);
        return;
    }
    // A fetch at the very first instant of the clock still counts as made.
    _time = now > 0 ? now : 1e-6f;
    ranks->SetUpdateLeaderboardNow(false);
    CpHttpRequest::Instance()->RequestRankData();
}

void LeaderboardBase::OnDisable() { RankDataResponse::onRankDataResponse.Remove(this); }

void LeaderboardBase::OnRankDataResponse() {
    CpDataManager* cp = CpDataManager::Instance();
    otherDatas = &cp->GetRank(type);
    // Sorted before the refresh below, so the rows are bound in their final order; equal ranks
    // keep the order they had.
    std::stable_sort(otherDatas->begin(), otherDatas->end(),
                     [](const RankUserData& a, const RankUserData& b) { return a.sort < b.sort; });
    if (auto* view = scrollView.get()) view->RefreshNow();
    if (auto* mine = myRankInfo.get()) {
        myData = cp->GetMyRank(type);
        mine->Init(type, &myData);
    }
}

void WeeklyLeaderboard::OnEnable() {
    const bool reward = CpDataManager::Instance()->rankData.isShowReward;
    if (infoContent) infoContent->SetActive(reward);
    if (auto* view = scrollView.get())
        if (auto* rt = view->viewport()) {
            // Set on each showing, before the base class scrolls the list, so the room is given
            // back when the reward switch goes off. The negative top offset moves the viewport's
            // upper edge down by 204.
            rt->SetOffsetMin({0, 0});
            rt->SetOffsetMax({0, reward ? -kRewardPanelHeight : 0});
        }
    LeaderboardBase::OnEnable();
}

void ScoreLeaderboard::OnEnable() {
    LeaderboardBase::OnEnable();
    if (!UserGameDataManager::Instance()->data.isOpenBestRank)
        TamoFramework::PopupManager::Instance()->Show<RankTipsBorder>();
}

}  // namespace game
