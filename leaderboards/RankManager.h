#pragma once
// The player's own weekly rank, refreshed every minute of real time, and whether it rose or fell since the
// player last closed the leaderboard (the profile's preRank).
#include <optional>

#include "engine/core/Routine.h"
#include "framework/singletons/SceneSingleton.h"
#include "leaderboards/RankData.h"

namespace game {

class RankManager : public TamoFramework::SceneSingleton<RankManager> {
public:
    static constexpr float kRefreshSeconds = 60;

    // The next opening of a board fetches fresh data.
    bool UpdateLeaderboardNow() const { return _updateLeaderboardNow; }
    void SetUpdateLeaderboardNow(bool value) { _updateLeaderboardNow = value; }

    void UpdateMyRank();
    // The rank shown from now on: called when the leaderboard panel closes and when the app quits.
    void UpdatePreRank();
    RankStatus GetMyRankStatus() const;
    const std::optional<RankUserData>& myRank() const { return _myRank; }

protected:
    void OnStart() override;
    void OnApplicationQuit() override;

private:
    engine::Routine RefreshRoutine();

    bool _updateLeaderboardNow = false;
    std::optional<RankUserData> _myRank;
};

}  // namespace game
