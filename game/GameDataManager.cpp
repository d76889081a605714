/*
 * Keeps the counters of the running game and decides how it ends. GameField scores a put through
 * ScorePut, adds the points with AddScore and then calls RecordTheTop, so the records are compared
 * with the new total. When no group fits it calls CheckOver, which starts either the revival offer
 * or the result as a delayed routine. Both share _endRoutine, so that Inits can cancel whichever
 * is pending. Part of the state is in the saved game and part only in this component.
 */
#include "game/GameDataManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Reset.h"
#include "framework/popup/PopupManager.h"
#include "game/GameSaveDataManager.h"
#include "game/GameExtension.h"
#include "game/SettingsAssets.h"
#include "game/UserGameDataManager.h"
#include "leaderboards/RankManager.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "platform/PlatformDataHelper.h"
#include "platform/TrackManager.h"
#include "screens/PassBorderUI.h"
#include "screens/RevivalBorderUI.h"
#include "screens/GameUIManager.h"

namespace game {

void GameDataManager::Awake() {
    if (!inst) {
        static const engine::ResetHook hook{[] { _gameProcess = GameProcess::Gameing; }};
    }
    inst = this;
}

void GameDataManager::Update() { duration += engine::Time::deltaTime(); }

void GameDataManager::SetGameProcess(GameProcess p) {
    _gameProcess = p;
    // Written to the saved game as well, so that the next Inits can tell that a game was left
    // during a revival offer.
    GameSaveDataManager::Instance()->data.gameProcess = p;
}

GameSaveData& GameDataManager::Data() { return GameSaveDataManager::Instance()->data; }

void GameDataManager::Inits() {
    // Must come before SetGameProcess, which overwrites the saved process tested here.
    if (Data().gameProcess == GameProcess::Revival) GameSaveDataManager::Instance()->ResetData();
    SetGameProcess(GameProcess::Gameing);
    StopRoutine(_endRoutine);
    _combo = 0;
    _comboMax = 0;
    duration = 0;
}

void GameDataManager::AddScore(int value) { Data().curScore += value; }

rules::MoveScoreResult GameDataManager::ScorePut(int cubes, int lines) {
    GameSaveData& save = Data();
    // The rules core works on local copies; what it changes is lost unless it is copied back
    // below, so a new counter needs a line in both places.
    rules::ComboCounter combo{save.continueCrush, noCrushCount, _combo, _comboMax};
    rules::CrushCounters counters{save.totalCrush, save.tempCrushCnt, save.lots_crush2, save.lots_crush3,
                                  save.lots_crush4};
    const rules::MoveScoreResult r = rules::StatisScore(cubes, lines, combo, counters);
    save.continueCrush = combo.continueCrush;
    noCrushCount = combo.noCrushCount;
    _combo = combo.combo;
    _comboMax = combo.comboMax;
    save.totalCrush = counters.totalCrush;
    save.tempCrushCnt = counters.tempCrushCnt;
    save.lots_crush2 = counters.lots_crush2;
    save.lots_crush3 = counters.lots_crush3;
    save.lots_crush4 = counters.lots_crush4;
    return r;
}

void GameDataManager::CheckOver(bool hasEnableGroup, bool isRevialGiveup) {
    // An answer to the revival offer is ignored while the process is still Revival; it has to be
    // set back to Gameing before a give-up can end the game here.
    if (_gameProcess != GameProcess::Gameing) return;
    GameSaveData& save = Data();
    if (!isRevialGiveup) {
        const auto& limit = GameSettings::Instance()->reliveLimit;
        const int reliveMax = CpDataManager::Instance()->onceGameData.perGameReliveMax;
        // All four conditions must hold. With reliveMax at 1, the first offer passes because 0 is
        // below 1, and it raises reliveTimes to 1; the next time the test fails and, with no group
        // left, the game is over. The count rises with the offer, not with its acceptance.
        if (duration >= static_cast<float>(limit.gameTime) && save.curScore >= limit.score &&
            save.reliveTimes < reliveMax && PlatformDataHelper::IsRedVersion()) {
            ++save.reliveTimes;
            SetGameProcess(GameProcess::Revival);
            if (GameUIManager* hud = GameUIManager::inst.get()) hud->SetShowTips(GameShowTipsType::Over);
            _endRoutine = StartRoutine(OfferRevival());
            return;
        }
    }
    if (hasEnableGroup) return;
    SetGameProcess(GameProcess::Over);
    OnGameFail(isRevialGiveup);
}

engine::Routine GameDataManager::OfferRevival() {
    GameExtension::PlaySound(SoundType::game_over);
    co_await engine::Seconds(1.5f);
    TamoFramework::PopupManager::Instance()->Show<RevivalBorderUI>();
}

engine::Routine GameDataManager::ShowResult(bool isRevialGiveup) {
    if (!isRevialGiveup) co_await engine::Seconds(1.5f);
    TamoFramework::PopupManager::Instance()->Show<PassBorderUI>();
}

void GameDataManager::OnGameFail(bool isRevialGiveup) {
    const GameSaveData& save = Data();
    engine::LogF("当前积分{}", save.curScore);
    RecordTheTop(true);
    // After a declined revival the tip is left out, as CheckOver already showed it when it made
    // the offer.
    if (GameUIManager* hud = GameUIManager::inst.get(); hud && !isRevialGiveup) hud->SetShowTips(GameShowTipsType::Over);
    _endRoutine = StartRoutine(ShowResult(isRevialGiveup));
    GameTrackHelper::TotalGame(1);
    GameTrackHelper::GameOver({.duration = static_cast<int>(duration),
                               .step = save.step,
                               .crush = save.totalCrush,
                               .lots_crush2 = save.lots_crush2,
                               .lots_crush3 = save.lots_crush3,
                               .lots_crush4 = save.lots_crush4,
                               .score = save.curScore,
                               .refreshItem = save.refreshItem,
                               .is_revival = save.isLoseOnce,
                               .is_first = UserGameDataManager::Instance()->data.gameCount < 2,
                               .combo_count = _combo,
                               .combo_max = _comboMax});
}

void GameDataManager::RecordTheTop(bool isUpload) {
    GameData& best = CpDataManager::Instance()->data.game;
    const GameSaveData& save = Data();
    const int score = save.curScore;
    if (isUpload)
        CpHttpRequest::Instance()->RequestUploadScore(score, kEndOfGameScore, static_cast<int>(duration), save.step,
                                                      save.totalCrush);
    if (score > best.bestScore) best.bestScore = score;
    // The weekly best moves only together with an upload. With a best of 500, a week of 300 and a
    // score of 400, an uploading call raises the week to 400 and leaves the best alone; without
    // the upload neither changes.
    if (score > best.weekBest && isUpload) {
        best.weekBest = score;
        // The service ranks the upload first; the rank manager outlives this scene.
        RankManager* rank = RankManager::Instance();
        rank->Invoke([rank] {
            rank->SetUpdateLeaderboardNow(true);
            rank->UpdateMyRank();
        }, kRankRefreshDelay);
    }
    UserGameDataManager::Instance()->Save();
}

}  // namespace game
