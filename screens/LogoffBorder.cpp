/*
 * Asks the service to remove the account and wipes the local data once the service answers.
 * Confirming only sends the request; the popup stays open until the response event reaches
 * OnClearUserResponse, which resets, saves and closes. The subscription lasts only while the popup
 * is enabled.
 */
#include "screens/LogoffBorder.h"

#include "engine/store/Prefs.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "game/GameSaveDataManager.h"
#include "game/UserGameDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/PlayerResponses.h"
#include "platform/PlatformHelper.h"
#include "screens/PopupLayout.h"

namespace game {

// The second argument marks this popup as the subscriber, and OnDisableProc removes the handler by
// the same pointer. Without that removal the event would keep a callback to a popup that may be
// gone.
void LogoffBorder::OnEnableProc() {
    ClearUserResponse::onClearUserResponse.Add([this] { OnClearUserResponse(); }, this);
}

void LogoffBorder::OnDisableProc() { ClearUserResponse::onClearUserResponse.Remove(static_cast<const void*>(this)); }

void LogoffBorder::OnClickConfirm() {
    GameExtension::PlaySound(SoundType::btn);
    CpHttpRequest::Instance()->RequestClearUser();
}

void LogoffBorder::OnClickCancel() {
    GameExtension::PlaySound(SoundType::btn);
    Close();
}

void LogoffBorder::OnClearUserResponse() {
    UserGameDataManager* user = UserGameDataManager::Instance();
    // Copied before the reset, which would otherwise take it along, and put back before the
    // profile is saved.
    const int tutorialStep = user->data.tutorialStep;
    engine::Prefs::DeleteAll();
    GameSaveDataManager::Instance()->ResetData();
    user->ResetData();
    user->data.tutorialStep = tutorialStep;
    // Stored now: a removal the service has confirmed must not come back after a crash.
    GameSaveDataManager::Instance()->Save();
    user->Save();
    if (CpPlatformHelper::instance) CpPlatformHelper::instance->ClearAccount();
    Close();
}

void RegisterLogoffBorder() {
    RegisterPopupTemplate<LogoffBorder>("LogoffBorder", 560, 400, [](PopupLayout& layout, LogoffBorder& popup) {
        layout.Title("LogoffTitle");
        layout.Hint("LogoffHint", 110, 100);
        layout.Choices({"btnCancel", "Cancel", [&popup] { popup.OnClickCancel(); }},
                       {"btnConfirm", "LogoffConfirm", [&popup] { popup.OnClickConfirm(); }});
    });
}

}  // namespace game
