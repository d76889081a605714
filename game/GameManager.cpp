/*
 * Carries a game from the scene's start through play to a restart. Start and Restart both go
 * through Inits, which prepares the board and the tutorial and then either requests the
 * configuration or calls OnGameInfoResponse directly. That handler, also reached through the event
 * subscribed in OnEnable, starts the HUD and sets what depends on the configuration. The managers
 * and the HUD are looked up through their shared pointers and tested for null, so a scene without
 * one of them skips that step. GameLaunch, at the end, only picks the scene to load.
 */
#include "game/GameManager.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/store/SaveFile.h"
#include "framework/adaptation/AdaptationManager.h"
#include "framework/popup/GameTips.h"
#include "framework/popup/PopupManager.h"
#include "framework/text/TextTable.h"
#include "game/CourseManager.h"
#include "game/GameDataManager.h"
#include "game/GameExtension.h"
#include "game/GameField.h"
#include "game/GameSaveDataManager.h"
#include "game/UserGameDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/GameInfoResponse.h"
#include "platform/PlatformDataHelper.h"
#include "platform/PlatformManager.h"
#include "platform/TrackManager.h"
#include "rewards/RedEnvelopeBorder.h"
#include "screens/ExitGameBoard.h"
#include "screens/GameUIManager.h"

namespace game {

using TamoFramework::Term;

void GameManager::Awake() {
    // The scene's adapters lay themselves out for the screen before the game starts.
    if (TamoFramework::AdaptationManager* m = TamoFramework::AdaptationManager::inst.get()) m->onScreenResize();
    inst = this;
}

void GameManager::OnEnable() { GameInfoResponse::onGameInfoResponse.Add([this] { OnGameInfoResponse(); }, this); }

// Removes by the same pointer that OnEnable gave to Add as the second argument. Without this the
// stored lambda would keep calling a component that is disabled or gone.
void GameManager::OnDisable() { GameInfoResponse::onGameInfoResponse.Remove(static_cast<const void*>(this)); }

void GameManager::Start() {
    // The store has logged why it cannot save; the player is told once that nothing will be kept.
    if (!engine::SaveFile::Available()) {
        engine::Log("save store unavailable: the player is told this game will not be saved");
        TamoFramework::GameTips::Instance()->ShowInApp(Term(kSavesOffText));
    } else if (engine::SaveFile::ReadOnly()) {
        TamoFramework::GameTips::Instance()->ShowInApp(Term(kReadOnlyText));
    }
    // Runs whatever the store's state is: the toasts above inform the player but do not stop the
    // game.
    Inits();
}

void GameManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) TamoFramework::PopupManager::Instance()->Show<ExitGameBoard>();
}

// Runs once per game, so a restart also raises gameCount. The board comes before the tutorial
// because GameField's tutorial functions ignore ids for which no square exists yet.
void GameManager::Inits() {
    GameTrackHelper::Track("game_start");
    GameExtension::PlayMusic(SoundType::BGM_gaming);
    ++UserGameDataManager::Instance()->data.gameCount;
    if (GameField* field = GameField::inst.get()) field->Init();
    if (CourseManager* course = CourseManager::Instance()) course->Inits();
    // On a device the game configuration's answer goes on; elsewhere there is none to wait for.
    if (PlatformManager::IsMobile())
        CpHttpRequest::Instance()->RequestGameInfo();
    else
        OnGameInfoResponse();
}

void GameManager::OnApplicationPause(bool paused) {
    // Only the move to the background is tracked; coming back sends nothing.
    if (paused) GameTrackHelper::Track("app_end");
}

void GameManager::OnApplicationQuit() { GameTrackHelper::Track("app_end"); }

void GameManager::OnGameInfoResponse() {
    GameUIManager* hud = GameUIManager::inst.get();
    if (hud) hud->Inits();
    const GameSaveData& save = GameSaveDataManager::Instance()->data;
    // Only a game that was never captured by a save gets the configured number of refresh items. A
    // resumed game has isSaved set and keeps what the player had left.
    if (!save.isSaved)
        UserGameDataManager::Instance()->SetRefreshItemCount(CpDataManager::Instance()->onceGameData.refreshItemCnt);
    // The start offer needs both conditions: the tutorial finished and the red version running.
    if (!UserGameDataManager::Instance()->IsFinishTutorial() || !PlatformDataHelper::IsRedVersion()) return;
    OfferStartRed();
}

// The order matters: the result is recorded while the finished game's data is still in memory,
// then board and data are reset, and Inits comes last so that it starts from the fresh record.
void GameManager::Restart() {
    if (GameDataManager* gdm = GameDataManager::inst.get()) gdm->RecordTheTop(true);
    if (GameField* field = GameField::inst.get()) field->ResetGameField();
    GameSaveDataManager::Instance()->ResetData();
    if (GameUIManager* hud = GameUIManager::inst.get(); hud && hud->refreshTopAnim) {
        // The animation's track is cleared before its object is hidden, so it does not carry on in
        // the next game.
        hud->refreshTopAnim->ClearTrack(0);
        hud->refreshTopAnim->gameObject()->SetActive(false);
    }
    Inits();
}

void GameLaunch::Start() {
    if (TamoFramework::AdaptationManager* m = TamoFramework::AdaptationManager::inst.get()) m->onScreenResize();
    // Going straight past the menu skips its waking, which initialises the app.
    if (firstScene != 0) {
        AppInit::InitApp();
        AppInit::HideLoadingView();
    }
    engine::SceneManager::LoadScene(firstScene);
}

}  // namespace game
