#include "rewards/CpGameCtr.h"

#include "framework/popup/PopupManager.h"
#include "game/GameDataManager.h"
#include "game/GameSaveDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/PlayerResponses.h"
#include "net/game_service/RedResponses.h"
#include "platform/PlatformDataHelper.h"
#include "rewards/RedPacketEliminate.h"
#include "rewards/ScoreRedPacketTip.h"
#include "rewards/ScoreReward.h"

namespace game {

void CpGameCtr::OnEnable() {
    UploadScoreResponse::onUploadScoreResponse.Add([this](int type) { OnUploadScore(type); }, this);
    CrushRedMoneyResponse::onCrushRedMoneyResponse.Add(
        [this](float m1, float m2) { OnCrushRedMoney(m1, m2); }, this);
}

void CpGameCtr::OnDisable() {
    UploadScoreResponse::onUploadScoreResponse.Remove(static_cast<const void*>(this));
    CrushRedMoneyResponse::onCrushRedMoneyResponse.Remove(static_cast<const void*>(this));
}

void CpGameCtr::UpdateScore() {
    if (GameDataManager::gameProcess() != GameProcess::Gameing) return;
    if (ScoreReward* bar = ScoreReward::Instance()) bar->UpdateScore();
    // A move that reaches a target sends only that: the clear packet waits for the next move.
    if (UploadReachedTarget()) return;
    GameSaveData& save = GameSaveDataManager::Instance()->data;
    const OnceGameData& once = CpDataManager::Instance()->onceGameData;
    // The amount is asked for in either edition; only the reward edition shows it.
    if (once.isCrushRed && !once.isCrushRedMax && save.tempCrushCnt >= once.crushTimesForRed) {
        save.tempCrushCnt = 0;
        CpHttpRequest::Instance()->RequestCrushRedMoney();
    }
}

bool CpGameCtr::UploadReachedTarget() {
    const ScoreReward* bar = ScoreReward::Instance();
    const OnceGameReward* target = bar ? bar->Reward() : nullptr;
    const GameSaveData& save = GameSaveDataManager::Instance()->data;
    if (!target || save.curScore < target->score || isUploading) return false;
    isUploading = true;
    const GameDataManager* gdm = GameDataManager::inst.get();
    CpHttpRequest::Instance()->RequestUploadScore(
        save.curScore, kScoreTarget, gdm ? static_cast<int>(gdm->duration) : 0, save.step, save.totalCrush);
    return true;
}

void CpGameCtr::OnUploadScore(int type) {
    // The end of a game's upload is answered on the same event.
    if (type != kScoreTarget && type != kUploadFailed) return;
    isUploading = false;
    if (type != kScoreTarget) return;  // the same target is tried again after the next move
    ScoreReward* bar = ScoreReward::Instance();
    OnceGameReward* target = bar ? bar->Reward() : nullptr;
    if (!target) return;
    target->isReach = true;
    ShowReward();
}

void CpGameCtr::ShowReward() {
    ScoreReward* bar = ScoreReward::Instance();
    const OnceGameReward* target = bar ? bar->Reward() : nullptr;
    // Outside the reward edition the reached target stays the bar's, so the upload goes on after every move.
    if (!target || !PlatformDataHelper::IsRedVersion()) return;
    const OnceGameReward reached = *target;
    bar->Init();
    if (auto* tip = TamoFramework::PopupManager::Instance()->Show<ScoreRedPacketTip>()) tip->Init(reached);
}

void CpGameCtr::OnCrushRedMoney(float money, float doubleMoney) {
    if (!PlatformDataHelper::IsRedVersion()) return;
    if (auto* popup = TamoFramework::PopupManager::Instance()->Show<RedPacketEliminate>())
        popup->Init(money, doubleMoney);
}

}  // namespace game
