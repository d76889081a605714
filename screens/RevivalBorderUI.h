#pragma once
// The revival offer: a watched video revives the game with a fresh tray; giving up, the countdown running
// out or any other close ends it. Closing always leaves the revival state, so the offer cannot stall.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/popup/PopupBase.h"

namespace game {

class RevivalBorderUI : public TamoFramework::PopupBase {
public:
    static constexpr const char* kVideoPlacement = "20117";
    static constexpr float kCloseDelay = 1.5f;
    static constexpr float kStep = 0.01f;

    float revivalTime = 10;
    engine::Ref<engine::ui::Image> imgCountDown;
    engine::Ref<engine::ui::Text> txtCountDown;
    engine::Ref<engine::GameObject> btnClose;
    bool isRevival = false;

    void Revival();
    void GiveUp();

protected:
    void OnEnableProc() override;
    void OnClose() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine CountDown();
    void ShowTimeLeft(float left);
    void OnVideoReward();

    engine::RoutineHandle _countDown;
    bool _inBackground = false;
};

// Registers the popup's template "RevivalBorderUI".
void RegisterRevivalBorderUI();

}  // namespace game
