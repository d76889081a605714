#pragma once
// The settings: music and sound switches, the drag habit, restart, account removal, the agreement links,
// the host's test page. Closing it may show an interstitial, as the game configuration asks.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/popup/PopupBase.h"

namespace game {

class SettingBorderUI : public TamoFramework::PopupBase {
public:
    static constexpr const char* kCloseInterstitial = "20120";

    engine::Ref<engine::GameObject> musicOn, voiceOn;
    engine::Ref<engine::ui::Text> txtMusic, txtVoice, txtId, txtVersion;

    void OnMusic();
    void OnVoice();
    void OnCursor();
    void OnRestart();
    void OnCloseClick();
    void OnGMClick();
    void OnClearUserClick();
    void UserInfo();
    void PrivateInfo();
    void TestAddItem();

protected:
    void OnEnableProc() override;
    // Replaces the close listener: the popup clears it on every showing.
    void OnClose() override;
};

// Registers the popup's template "SettingBorderUI".
void RegisterSettingBorderUI();

}  // namespace game
