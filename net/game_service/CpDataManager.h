#pragma once
// The game-service view of the player: the stored record (identity, scores, balance, a daily counter), this
// run's game configuration and the leaderboards, with the lookups the boards and the rewards ask for.
#include <optional>
#include <vector>

#include "framework/data/DataSingleton.h"
#include "leaderboards/RankData.h"
#include "net/game_service/CpUserData.h"

namespace game {

class CpDataManager : public TamoFramework::DataSingleton<CpDataManager, CpUserData> {
public:
    RankData rankData;          // the last leaderboard answer
    OnceGameData onceGameData;  // filled by the game configuration answer; empty until then

    NuserRedData& nuserRedData() { return data.game.nuserRedData; }
    const std::optional<LastWeekReward>& MyReward() const { return rankData.lastWeekReward; }
    bool IsCanSignIn() const { return !onceGameData.signFinish && !onceGameData.signToday; }
    // Today's count of the settings screen's interstitial; a new day starts it at 0.
    int SettingAdCount();
    void SetSettingAdCount(int value) { data.settingAdCount.value = value; }

    CpUserData Default() override { return {}; }
    void Init() { GetPlayerData(); }
    // Identity and game data as the host reports them; no answer leaves them as they are.
    void GetPlayerData();

    // The board of that kind; another value throws std::out_of_range naming "type".
    std::vector<RankUserData>& GetRank(RankType type);
    // The player's row on that board, or a stand-in row (sort 0) made from the player's own data.
    RankUserData GetMyRank(RankType t);
    // The first weekly reward band that contains the rank.
    const RankRewardConfig* GetRankRewardConfig(int sort) const;
    // The first one-game reward not yet reached.
    const OnceGameReward* GetValidOnceGameReward() const;
    void GoSignIn();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
