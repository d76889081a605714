/*
 * Answers questions about the profile's counters and cooldowns. The online red packet's state
 * comes from CpDataManager, while the refresh video's end time and the withdrawal records come
 * from the profile itself. Both countdowns go through SecondsUntil and never fall below 0.
 */
#include "game/UserGameDataManager.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "framework/time/TimeManager.h"
#include "game/GameTypes.h"
#include "net/game_service/CpDataManager.h"
#include "rewards/RedEnvelopeConfigService.h"

namespace game {

void UserGameDataManager::OnAwake() {
    engine::LogF("profile loaded: {} games played, tutorial step {}", data.gameCount, data.tutorialStep);
    while (data.courseFlags.size() < static_cast<std::size_t>(kCourseTypeCount)) data.courseFlags.push_back(0);
}

int UserGameDataManager::OnlineRedPackCount() {
    return data.onlineRedPackCount.Daily(TamoFramework::TimeManager::Today());
}

namespace {
// Fractions are cut off, so 1.9 seconds left gives 1 and 0.4 gives 0; a past time gives 0 or less.
// The clamp runs in 64 bits, before the cast, so a very distant date cannot overflow int.
int SecondsUntil(const TamoFramework::DateTime& end) {
    auto left = std::chrono::duration_cast<std::chrono::seconds>(end - TamoFramework::TimeManager::Now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), INT_MIN, INT_MAX));
}
}  // namespace

bool UserGameDataManager::OnlineMax() const { return CpDataManager::Instance()->onceGameData.onlineRedLeft == 0; }

int UserGameDataManager::OnlineLeftTime() const {
    return std::max(0, SecondsUntil(CpDataManager::Instance()->onceGameData.onlineCdEnd));
}

// The upper bound limits the wait if the stored end lies too far ahead: with an interval of 60, an
// end 500 seconds away still gives 60.
int UserGameDataManager::VideoForRefreshLeftTime() const {
    return std::clamp(SecondsUntil(data.videoForRefreshTimeEnd), 0,
                      RedEnvelopeConfigService::Instance()->config.refreshLimitInterval);
}

bool UserGameDataManager::GetWithdrawRecord(int index) const {
    return index >= 0 && index < static_cast<int>(data.withdrawRecord.size()) &&
           data.withdrawRecord[static_cast<std::size_t>(index)] == 1;
}

}  // namespace game
