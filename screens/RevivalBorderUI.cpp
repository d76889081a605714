/*
 * Offers a revival against a countdown. OnEnableProc starts CountDown, and the offer ends through
 * a video reward, through GiveUp or when the time runs out. These paths meet in OnClose, which
 * reads isRevival to tell whether the game goes on or is checked for its end. A path that revives
 * must therefore set the flag before it calls Close.
 */
#include "screens/RevivalBorderUI.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScaledSnapshot.h"
#include "engine/ui/UiKit.h"
#include "framework/popup/PopupDim.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "game/GameDataManager.h"
#include "game/GameExtension.h"
#include "game/GameField.h"
#include "platform/AdManager.h"
#include "screens/GameUIManager.h"

namespace game {

using TamoFramework::Term;

void RevivalBorderUI::OnEnableProc() {
    // The popup may be opened again, so a revival granted earlier must not count for this offer,
    // and a countdown left running must not drain it twice as fast.
    isRevival = false;
    StopRoutine(_countDown);
    _countDown = StartRoutine(CountDown());
    if (btnClose) {
        // Giving up becomes possible only after 1.5 seconds; until then the video button stands
        // alone.
        btnClose->SetActive(false);
        Invoke([this] { btnClose->SetActive(true); }, kCloseDelay);
    }
}

engine::Routine RevivalBorderUI::CountDown() {
    // One step is taken off at once, so the first value is 9.99: the ring starts almost full and
    // the text at 10.
    float left = revivalTime - kStep;
    ShowTimeLeft(left);
    while (left > 0) {
        co_await engine::Seconds(kStep);
        // On a phone the game stands still while the host plays the video; the countdown holds the same way.
        if (_inBackground) continue;
        left -= kStep;
        ShowTimeLeft(left);
    }
    if (txtCountDown) txtCountDown->SetText("0");
    // Running out of time closes like giving up, with isRevival still false.
    if (!isRevival) Close();
}

void RevivalBorderUI::ShowTimeLeft(float left) {
    if (imgCountDown) imgCountDown->SetFillAmount(left / revivalTime);
    // Whole seconds are rounded up by cutting the fraction and adding 1: 9.99 shows 10 and 0.5
    // shows 1. At zero or below this would still give 1, so CountDown writes the 0 itself.
    if (txtCountDown && left > 0) txtCountDown->SetText(std::to_string(static_cast<int>(left) + 1));
}

// Only notes the state. CountDown goes on waking at each step but takes nothing off while it is
// set.
void RevivalBorderUI::OnApplicationPause(bool paused) { _inBackground = paused; }

void RevivalBorderUI::Revival() {
    GameExtension::PlaySound(SoundType::btn);
    // The reward may come long after this call, so the callback holds a reference it can test
    // instead of a bare this.
    engine::Ref<RevivalBorderUI> self = this;
    AdManager::Instance()->ShowVideo(kVideoPlacement, [self] {
        if (self) self->OnVideoReward();
    });
}

void RevivalBorderUI::OnVideoReward() {
    // A reward that arrives after the offer has closed would revive a finished game.
    if (!gameObject()->activeInHierarchy() || GameDataManager::gameProcess() != GameProcess::Revival) return;
    // Recorded only once the reward is accepted, not when the video is asked for, so an abandoned
    // video leaves the game data as it was.
    GameDataManager::inst->Data().isLoseOnce = true;
    if (GameField* field = GameField::inst.get()) field->RefreshBlock(true);
    if (GameUIManager* hud = GameUIManager::inst.get()) hud->CloseRefreshHint();
    // OnClose, reached through Close, reads this; set any later, the revived game would be sent to
    // CheckOver.
    isRevival = true;
    // Otherwise the countdown could go on after the offer has been settled.
    StopRoutine(_countDown);
    Close();
}

void RevivalBorderUI::GiveUp() {
    GameExtension::PlaySound(SoundType::btn);
    StopRoutine(_countDown);
    GameExtension::PlaySound(SoundType::btn_negative);
    Close();
}

// Replaces the base hook: what follows the offer is the game flow's to decide, not a close listener's.
void RevivalBorderUI::OnClose() {
    // The revival state is left first, whatever the outcome, so CheckOver already runs with the
    // process back in play. It also makes OnVideoReward turn away a reward that comes later.
    GameDataManager::SetGameProcess(GameProcess::Gameing);
    if (!isRevival)
        if (GameDataManager* gdm = GameDataManager::inst.get()) gdm->CheckOver(false, true);
}

void RegisterRevivalBorderUI() {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    TamoFramework::ResManager::Instance()->RegisterUiTemplate("RevivalBorderUI", [](engine::GameObject& root) {
        root.AddComponent<CanvasGroup>();
        root.AddComponent<engine::Animator>();
        TamoFramework::AddPopupDim(root.transform(), 0.7f);
        RectTransform* panel = Centered("Panel", root.transform(), 0, 40, 600, 720);
        // One copy a frame while it scales in and out; the ring drains on from the picture's look once open.
        panel->gameObject()->AddComponent<ScaledSnapshot>();
        PanelImage(panel, 32, 0x1F2B4D);
        Label(Box("Title", panel, 0, 40, 600, 70), Term("RevivalTitle"), 52, engine::Color::Hex(0xFFD54F));
        Label(Box("tips", panel, 40, 120, 520, 80), Term("RevivalHint"), 26,
              engine::Color::Hex(0xAAB4CF));

        auto* popup = root.AddComponent<RevivalBorderUI>();
        RectTransform* ring = Box("CountDown", panel, 170, 220, 260, 260);
        PanelImage(ring, 130, 0x2A3A66);
        // A gold disc drained from the top; the inner disc leaves it a ring.
        auto* fill = Fill("imgCountDown", ring)->gameObject()->AddComponent<Image>();
        // A radius of 130 on a square of 260 makes the sprite a full circle. The inner disc of 210
        // leaves a ring 25 wide, and takes the panel's colour so that it looks like a hole.
        fill->SetSprite(PanelSprite(260, 260, 130, 0xFFD54F));
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Vertical;
        fill->raycastTarget = false;
        popup->imgCountDown = fill;
        RectTransform* inner = Centered("Inner", ring, 0, 0, 210, 210);
        PanelImage(inner, 105, 0x1F2B4D)->raycastTarget = false;
        // The text stands for the default revivalTime until ShowTimeLeft first writes it.
        popup->txtCountDown = Label(Fill("txtCountDown", inner), "10", 96, engine::Color::white());

        RectTransform* videoRt = Box("btnVideo", panel, 110, 530, 380, 100);
        PanelImage(videoRt, 50, 0x22C55E);
        Label(Fill("Label", videoRt), Term("RevivalWatch"), 40, engine::Color::white());
        videoRt->gameObject()->AddComponent<Button>()->onClick.Add([popup] { popup->Revival(); });

        RectTransform* closeRt = Box("btnClose", panel, 200, 650, 200, 56);
        PanelImage(closeRt, 28, 0x2A3A66);
        Label(Fill("Label", closeRt), Term("RevivalGiveUp"), 30, engine::Color::Hex(0xAAB4CF));
        closeRt->gameObject()->AddComponent<Button>()->onClick.Add([popup] { popup->GiveUp(); });
        // Stored so that OnEnableProc can hold the button back at each opening.
        popup->btnClose = closeRt->gameObject();
    });
}

}  // namespace game
