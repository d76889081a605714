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
    // The online red packet: none left today, whole seconds of its cooldown left, available now.
    bool OnlineMax() const;
    int OnlineLeftTime() const;
    bool OnlineValid() const { return !OnlineMax() && OnlineLeftTime() <= 0; }
    // Whole seconds until a refresh video may be watched again (at most the configured interval).
    int VideoForRefreshLeftTime() const;
    bool VideoForRefreshValid() const { return VideoForRefreshLeftTime() <= 0; }

protected:
    void OnAwake() override;
};

}  // namespace game
