/*
 * Carries a weekly rank from the server's board into the saved profile and shows its result popup.
 * RecordLastWeekRank stores a new rank and clears the shown flag, IsDue reads both, Init fills the
 * popup from the stored rank, and confirming sets the flag so IsDue turns false. The second
 * popup's confirm grants refresh items and saves them.
 */
#include "leaderboards/RankSettlementBorder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/GameExtension.h"
#include "game/UserGameDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "screens/GameUIManager.h"
#include "screens/MoneyText.h"

namespace game {

namespace {
RankHistory& History() { return UserGameDataManager::Instance()->data.rankHistory; }
template <class C>
void Show(const engine::Ref<C>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
}  // namespace

void RankSettlementBorder::RecordLastWeekRank() {
    CpDataManager* cp = CpDataManager::Instance();
    const std::vector<RankUserData>& board = cp->rankData.lastWeekRankList;
    const std::string& me = cp->data.info.uid;
    auto mine = std::find_if(board.begin(), board.end(), [&me](const RankUserData& r) { return r.uid == me; });
    // A missing uid, no row on the board, a rank of 0 or less, or the rank already stored leaves
    // the history untouched, so calling this repeatedly does not bring the popup back.
    if (me.empty() || mine == board.end() || mine->sort <= 0 || mine->sort == History().index) return;
    History().index = mine->sort;
    History().isShowSettlement = false;
    UserGameDataManager::Instance()->Save();
}

bool RankSettlementBorder::IsDue() { return History().index > 0 && !History().isShowSettlement; }

void RankSettlementBorder::Init() {
    const int h = History().index;
    const bool medal = h >= 1 && h <= 3;
    Show(icon, medal);
    // Ranks count from 1 and sprites from 0: rank 3 takes iconSprites[2]. The medal test keeps the
    // index in range.
    if (medal && icon) icon->SetSprite(iconSprites[h - 1]);
    Show(rankLabel, !medal);
    if (rankLabel) rankLabel->SetText(h <= 0 ? "1000+" : std::to_string(h));
    _config = CpDataManager::Instance()->GetRankRewardConfig(h);
    Show(noRewardLabel, !_config);
    if (rewardLabel) {
        // The label's parent is switched, so whatever surrounds the amount hides with it.
        rewardLabel->transform()->parent()->gameObject()->SetActive(_config != nullptr);
        if (_config) rewardLabel->SetText(YuanAmount(_config->money));
    }
    // With a reward configured, rank 1 gives {true, false, false} and rank 5 gives {false, true,
    // false}.
    const bool shown[] = {h == 1, h != 1 && _config, !_config};
    for (int i = 0; i < 3; ++i)
        if (encourageLabels[i]) encourageLabels[i]->SetActive(shown[i]);
}

void RankSettlementBorder::OnClickConfirmBtn() {
    GameExtension::PlaySound(SoundType::btn);
    History().isShowSettlement = true;
    UserGameDataManager::Instance()->Save();
    Close();
}

void RankTipsBorder::OnClickConfirmBtn() {
    GameExtension::PlaySound(SoundType::btn);
    UserGameDataManager& profile = *UserGameDataManager::Instance();
    profile.data.isOpenBestRank = true;
    profile.SetRefreshItemCount(profile.RefreshItemCount() + kGiftRefreshItems);
    profile.Save();
    // The gift is already saved here, so a missing HUD costs only the redraw.
    if (GameUIManager* hud = GameUIManager::inst.get()) hud->RefreshItem();
    Close();
}

}  // namespace game
