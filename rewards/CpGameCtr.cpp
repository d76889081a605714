#include "rewards/CpGameCtr.h"

#include "framework/popup/PopupManager.h"
#include "game/GameDataManager.h"
#include "game/GameSaveDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/RedResponses.h"
#include "platform/PlatformDataHelper.h"
#include "rewards/RedPacketEliminate.h"

namespace game {

void CpGameCtr::OnEnable() {
    CrushRedMoneyResponse::onCrushRedMoneyResponse.Add(
        [this](float m1, float m2) { OnCrushRedMoney(m1, m2); }, this);
}

void CpGameCtr::OnDisable() {
    CrushRedMoneyResponse::onCrushRedMoneyResponse.Remove(static_cast<const void*>(this));
}

void CpGameCtr::UpdateScore() {
    if (GameDataManager::gameProcess() != GameProcess::Gameing) return;
    GameSaveData& save = GameSaveDataManager::Instance()->data;
    const OnceGameData& once = CpDataManager::Instance()->onceGameData;
    // The amount is asked for in either edition; only the reward edition shows it.
    if (once.isCrushRed && !once.isCrushRedMax && save.tempCrushCnt >= once.crushTimesForRed) {
        save.tempCrushCnt = 0;
        CpHttpRequest::Instance()->RequestCrushRedMoney();
    }
}

void CpGameCtr::OnCrushRedMoney(float money, float doubleMoney) {
    if (!PlatformDataHelper::IsRedVersion()) return;
    if (auto* popup = TamoFramework::PopupManager::Instance()->Show<RedPacketEliminate>())
        popup->Init(money, doubleMoney);
}

}  // namespace game
