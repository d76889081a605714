/*
 * Keeps the player's stored data in step with the host and answers lookups over the boards and
 * reward lists. The host's login and update events both lead to a full refresh of identity and
 * game data, while a withdrawal event changes the balance alone. Those handlers live from OnEnable
 * to OnDisable.
 */
#include "net/game_service/CpDataManager.h"

#include <algorithm>
#include <stdexcept>

#include "framework/time/TimeManager.h"
#include "platform/PlatformManager.h"

namespace game {

int CpDataManager::SettingAdCount() { return data.settingAdCount.Daily(TamoFramework::TimeManager::Today()); }

// Both parts are replaced whole, so a value changed here, such as the balance or the nuserRedData,
// lasts only until the next refresh.
void CpDataManager::GetPlayerData() {
    if (!CpPlatformHelper::instance) return;
    data.info = CpPlatformHelper::instance->GetUserInfo();
    data.game = CpPlatformHelper::instance->GetGameData();
}

std::vector<RankUserData>& CpDataManager::GetRank(RankType type) {
    switch (type) {
        case RankType::WEEKLY: return rankData.weekRankList;
        case RankType::BEST_SCORE: return rankData.scoreRankList;
        case RankType::WITH_DRAW: return rankData.moneyRankList;
        case RankType::LAST_WEEK: return rankData.lastWeekRankList;
    }
    throw std::out_of_range("type");
}

RankUserData CpDataManager::GetMyRank(RankType t) {
    if (!base::EnumName(t).empty()) {
        const auto& list = GetRank(t);
        auto it = std::find_if(list.begin(), list.end(), [&](const RankUserData& row) { return row.uid == data.info.uid; });
        if (it != list.end()) return *it;
    }
    return {data.info.uid, data.info.uname, data.info.pic,
            t == RankType::WEEKLY ? data.game.weekBest : data.game.bestScore, data.game.totalPay, 0};
}

// Both ends of a band count: with bands 1-3 and 4-10, rank 4 gives the second. The pointer leads
// into weekRewardConfig, so it must not be kept across a change of that list; null means no band
// holds the rank.
const RankRewardConfig* CpDataManager::GetRankRewardConfig(int sort) const {
    const auto& bands = rankData.weekRewardConfig;
    auto it = std::find_if(bands.begin(), bands.end(), [sort](const RankRewardConfig& b) {
        return b.startIndex <= sort && sort <= b.endIndex;
    });
    return it == bands.end() ? nullptr : &*it;
}

const OnceGameReward* CpDataManager::GetValidOnceGameReward() const {
    const auto& rewards = onceGameData.onceGameRewards;
    auto it = std::find_if(rewards.begin(), rewards.end(), [](const OnceGameReward& r) { return !r.isReach; });
    return it == rewards.end() ? nullptr : &*it;
}

void CpDataManager::GoSignIn() {
    if (IsCanSignIn() && CpPlatformHelper::instance) CpPlatformHelper::instance->GoSignIn();
}

// The handlers capture `this` and are registered under it as owner, which is how OnDisable finds
// them again.
void CpDataManager::OnEnable() {
    PlatformEvent::loginEvent.Add([this](LoginType, const std::string&) { GetPlayerData(); }, this);
    // The host's data may come after the scene asked for it (a first start); take it when it does.
    PlatformEvent::updateDataEvent.Add([this] { GetPlayerData(); }, this);
    // The host reports the balance left after a withdrawal: it replaces ours as sent.
    PlatformEvent::withdrawSuccessEvent.Add([this](float balance) { data.game.totalCash = balance; }, this);
}

void CpDataManager::OnDisable() {
    PlatformEvent::loginEvent.Remove(static_cast<const void*>(this));
    PlatformEvent::updateDataEvent.Remove(static_cast<const void*>(this));
    PlatformEvent::withdrawSuccessEvent.Remove(static_cast<const void*>(this));
}

}  // namespace game
