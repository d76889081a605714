#include "leaderboards/RankManager.h"

#include "game/UserGameDataManager.h"
#include "net/game_service/CpDataManager.h"

namespace game {

namespace {
int& PreRank() { return UserGameDataManager::Instance()->data.preRank; }
}  // namespace

void RankManager::OnStart() { StartRoutine(RefreshRoutine()); }

engine::Routine RankManager::RefreshRoutine() {
    while (true) {
        co_await engine::NextFrame();
        UpdateMyRank();
        co_await engine::RealSeconds(kRefreshSeconds);
    }
}

// The profile may have been saved earlier in this same quit: it is saved again with the rank.
void RankManager::OnApplicationQuit() {
    UpdatePreRank();
    UserGameDataManager::Instance()->Save();
}

void RankManager::UpdateMyRank() {
    _myRank = CpDataManager::Instance()->GetMyRank(RankType::WEEKLY);
    if (PreRank() == 0) PreRank() = _myRank->sort;
}

void RankManager::UpdatePreRank() {
    if (_myRank) PreRank() = _myRank->sort;
}

// A player who dropped off the board has sort 0 and reads as UP against any earlier rank, as the plain
// comparison gives; how to show that is the board's choice.
RankStatus RankManager::GetMyRankStatus() const {
    const int pre = UserGameDataManager::Instance()->data.preRank;
    if (pre == 0 || !_myRank || _myRank->sort == pre) return RankStatus::NONE;
    return _myRank->sort - pre < 0 ? RankStatus::UP : RankStatus::DOWN;
}

}  // namespace game
