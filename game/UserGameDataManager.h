#pragma once
// Owns the player's game profile.
#include "framework/data/DataSingleton.h"
#include "game/UserGameData.h"

namespace game {

class UserGameDataManager : public TamoFramework::DataSingleton<UserGameDataManager, UserGameData> {
public:
    static inline bool isGetPlayerData = false;

    UserGameData Default() override { return {}; }

    bool IsFinishTutorial() const { return data.tutorialStep > 0; }
    int RefreshItemCount() const { return data.refreshItemCnt; }
    void SetRefreshItemCount(int v) { data.refreshItemCnt = v; }
    int OnlineRedPackCount();
    void SetOnlineRedPackCount(int v) { data.onlineRedPackCount.value = v; }
    bool GetWithdrawRecord(int index) const;

protected:
    void OnAwake() override;
};

}  // namespace game
