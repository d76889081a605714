#include "game/UserGameDataManager.h"

#include "engine/core/Log.h"
#include "game/GameTypes.h"
#include "framework/time/TimeManager.h"

namespace game {

void UserGameDataManager::OnAwake() {
    engine::LogF("UserGameDataManager data:{}", nlohmann::json(data).dump());
    while (data.courseFlags.size() < static_cast<std::size_t>(kCourseTypeCount)) data.courseFlags.push_back(0);
}

int UserGameDataManager::OnlineRedPackCount() {
    return data.onlineRedPackCount.Daily(TamoFramework::TimeManager::Today());
}

bool UserGameDataManager::GetWithdrawRecord(int index) const {
    return index >= 0 && index < static_cast<int>(data.withdrawRecord.size()) &&
           data.withdrawRecord[static_cast<std::size_t>(index)] == 1;
}

}  // namespace game
