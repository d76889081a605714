/*
 * Fills the weekly reward panel from CpDataManager in one of two modes: claiming last week's
 * reward, or following the current week. UpdateReward works out the mode, labels, icon and
 * visibility afresh on each update and on each rank answer, so the panel stores no mode of its
 * own. The click handlers open the rules popup or hand over to the platform's withdraw page.
 */
#include "leaderboards/MyWeeklyRewardPanel.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "framework/popup/PopupManager.h"
#include "framework/text/TextTable.h"
#include "framework/time/TimeManager.h"
#include "game/GameExtension.h"
#include "leaderboards/RankDataResponse.h"
#include "leaderboards/RankExplainBorder.h"
#include "leaderboards/RankTabs.h"
#include "net/game_service/CpDataManager.h"
#include "platform/PlatformHelper.h"
#include "platform/TrackManager.h"
#include "screens/MoneyText.h"

namespace game {

using TamoFramework::Term;
using TamoFramework::TermF;

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}
std::string TimeLeft(const TamoFramework::DateTime& end) {
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(end - TamoFramework::TimeManager::Now());
    // An end already past shows as zero rather than as a negative time.
    return TamoFramework::TimeManager::ConvertSecondsToDHM(std::max<std::int64_t>(0, left.count()), Term("DayHourMinute"));
}
std::string RankOf(int sort) { return TermF("RankPlace", sort); }
}  // namespace

std::string BandRewardText(int sort) {
    const RankRewardConfig* band = sort != 0 ? CpDataManager::Instance()->GetRankRewardConfig(sort) : nullptr;
    return YuanAmount(band ? band->money : 0);
}

float WeekProgress(int weekBest, int scoreMin) {
    // 50 of 200 gives 0.25, and the test also avoids a division by zero. The result is not capped
    // here: a best above the target gives more than 1.
    return scoreMin > 0 ? static_cast<float>(weekBest) / static_cast<float>(scoreMin) : 1.f;
}

void MyWeeklyRewardPanel::OnEnable() {
    RankDataResponse::onRankDataResponse.Add([this] { UpdateReward(); }, this);
    UpdatableBehaviour::OnEnable();
}

void MyWeeklyRewardPanel::OnDisable() {
    RankDataResponse::onRankDataResponse.Remove(this);
    UpdatableBehaviour::OnDisable();
}

void MyWeeklyRewardPanel::UpdateReward() {
    CpDataManager* cp = CpDataManager::Instance();
    const std::optional<LastWeekReward>& reward = cp->MyReward();
    const RankUserData rank = cp->GetMyRank(RankType::WEEKLY);
    // IsValid compares with the present time, so the panel leaves the claiming mode by itself once
    // the end time passes, without a new answer.
    const bool claiming = reward && reward->IsValid();
    // The label's whole parent is switched, so anything else placed under it disappears too while
    // claiming. A timeLabel that is set must have a parent.
    engine::GameObject* timeHolder = timeLabel ? timeLabel->transform()->parent()->gameObject() : nullptr;
    if (timeHolder) timeHolder->SetActive(!claiming);
    if (claiming) {
        SetText(timeLabel, "--");
        SetText(rewardTimeLabel, TimeLeft(reward->endTime));
        SetText(rankLabel, RankOf(reward->sort));
        SetText(rewardLabel, YuanAmount(reward->money));
        UpdateIcon(reward->sort);
    } else {
        SetText(timeLabel, TimeLeft(cp->rankData.endTime));
        SetText(rankLabel, rank.sort == 0 ? Term("Unranked") : RankOf(rank.sort));
        SetText(rewardLabel, BandRewardText(rank.sort));
        UpdateIcon(rank.sort);
    }
    Show(preWeekRewardTip, claiming);
    Show(getBtn, claiming);
    Show(descLabel, !claiming);
    // The progress belongs to an unranked player outside the claiming mode; its values below are
    // still written while it is hidden.
    if (progress) progress->gameObject()->SetActive(!claiming && rank.sort == 0);
    if (rank.sort == 0) {
        SetText(progressLabel, fmt::format("{}/{}", cp->rankData.weekBest, cp->rankData.scoreMin));
        // Set without notifying, so the slider's change listeners do not run on each update.
        if (progress) progress->SetValueWithoutNotify(WeekProgress(cp->rankData.weekBest, cp->rankData.scoreMin));
    }
}

void MyWeeklyRewardPanel::UpdateIcon(int rank) {
    const CpDataManager* cp = CpDataManager::Instance();
    const RankRewardConfig* band = cp->GetRankRewardConfig(rank);
    // The band's position in the config picks the child: the second band has index 1 and shows
    // child 2, and no band shows child 0. The subtraction needs GetRankRewardConfig to return a
    // pointer into weekRewardConfig itself, not to a copy.
    const int icon = band ? static_cast<int>(band - cp->rankData.weekRewardConfig.data()) + 1 : 0;
    ShowOnlyChild(rankIcons.get(), icon);
}

void MyWeeklyRewardPanel::OnClickRuleBtn() {
    GameExtension::PlaySound(SoundType::btn);
    TamoFramework::PopupManager::Instance()->Show<RankExplainBorder>();
    GameTrackHelper::Track("rank_explain_trigger");
}

void MyWeeklyRewardPanel::OnClickWithdrawBtn() {
    GameExtension::PlaySound(SoundType::btn);
    // Without a platform helper the click does nothing beyond the sound.
    if (CpPlatformHelper::instance) CpPlatformHelper::instance->GoWithdraw("");
}

void MyWeeklyRewardPanel::OnClickRecordBtn() { OnClickWithdrawBtn(); }

}  // namespace game
