/*
 * Connects the settings dialog to the audio, game and platform managers. OnEnableProc loads the
 * current state into the switches and texts, and the click handlers change a setting, open another
 * screen or restart the game. The switches hold no flag of their own: what the "on" layer shows is
 * the state that Flip reverses. OnClose decides whether leaving the dialog brings an interstitial,
 * and the template at the end builds the rows and ties each to its handler.
 */
#include "screens/SettingBorderUI.h"

#include <string>

#include "engine/core/Application.h"
#include "framework/audio/AudioManager.h"
#include "framework/popup/PopupManager.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "game/GameManager.h"
#include "game/HabitChoose.h"
#include "game/UserGameDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "platform/AdManager.h"
#include "platform/PlatformDataHelper.h"
#include "platform/PlatformHelper.h"
#include "platform/PlatformManager.h"
#include "screens/GameUIManager.h"
#include "screens/LogoffBorder.h"
#include "screens/PopupLayout.h"

namespace game {

namespace {
using TamoFramework::AudioManager;
using TamoFramework::Term;

const char* SwitchTerm(bool on) { return on ? "SwitchOn" : "SwitchOff"; }

// Shows the switch's "on" state and returns it after flipping it.
bool Flip(const engine::Ref<engine::GameObject>& on) {
    // Without the layer there is nothing to reverse, and the setting is passed on as off.
    if (!on) return false;
    on->SetActive(!on->activeSelf());
    return on->activeSelf();
}

// As the popup shows them; set when it is built too, so that they are laid out while it is readied.
std::string IdText() { return "ID: " + PlatformDataHelper::GetPid(); }
std::string VersionText() { return std::string(Term("Version")) + engine::Application::kVersion; }

// Layer and text change together here, so the two can't disagree; either may be absent.
void ShowSwitch(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::ui::Text>& text, bool isOn) {
    if (on) on->SetActive(isOn);
    if (text) text->SetText(Term(SwitchTerm(isOn)));
}
}  // namespace

void SettingBorderUI::OnEnableProc() {
    ShowSwitch(musicOn, txtMusic, AudioManager::Instance()->IsMusicOn());
    ShowSwitch(voiceOn, txtVoice, AudioManager::Instance()->IsSoundOn());
    if (txtId) txtId->SetText(IdText());
    if (txtVersion) txtVersion->SetText(VersionText());
    // A listener set for an earlier opening must not carry over to this one.
    closeListener = nullptr;
}

void SettingBorderUI::OnMusic() {
    GameExtension::PlaySound(SoundType::btn);
    // The layer flips first and its new state is handed to the manager. The switch is then drawn
    // again from what the manager reports, so it ends up showing the setting really in force.
    AudioManager::Instance()->SetIsMusicOn(Flip(musicOn));
    ShowSwitch(musicOn, txtMusic, AudioManager::Instance()->IsMusicOn());
}

void SettingBorderUI::OnVoice() {
    GameExtension::PlaySound(SoundType::btn);
    AudioManager::Instance()->SetIsSoundOn(Flip(voiceOn));
    ShowSwitch(voiceOn, txtVoice, AudioManager::Instance()->IsSoundOn());
}

// Settings stays open beneath the new popup, unlike with OnClearUserClick, which closes it first.
void SettingBorderUI::OnCursor() { TamoFramework::PopupManager::Instance()->Show<HabitChoose>(); }

void SettingBorderUI::OnRestart() {
    GameExtension::PlaySound(SoundType::btn);
    // The manager may be absent; the dialog closes in either case.
    if (GameManager* manager = GameManager::inst.get()) manager->Restart();
    Close();
}

void SettingBorderUI::OnCloseClick() {
    GameExtension::PlaySound(SoundType::btn);
    Close();
}

void SettingBorderUI::OnGMClick() {
    // The platform helper is optional, and without one the button does nothing.
    if (CpPlatformHelper::instance) CpPlatformHelper::instance->GoGM();
}

void SettingBorderUI::OnClearUserClick() {
    GameExtension::PlaySound(SoundType::btn);
    // Closing comes first, so whatever OnClose does is started before the logoff popup is asked
    // for.
    Close();
    TamoFramework::PopupManager::Instance()->Show<LogoffBorder>();
}

void SettingBorderUI::UserInfo() { PlatformManager::Instance()->ShowUserAgreement(); }
void SettingBorderUI::PrivateInfo() { PlatformManager::Instance()->ShowPrivacyPolicy(); }

void SettingBorderUI::TestAddItem() {
    UserGameDataManager::Instance()->data.refreshItemCnt += 2;
    // The count lives in the user data, and the HUD has to be told to draw it again if there is
    // one.
    if (GameUIManager* hud = GameUIManager::inst.get()) hud->RefreshItem();
}

void SettingBorderUI::OnClose() {
    CpDataManager* cp = CpDataManager::Instance();
    // The mode comes from the game data. Values other than 2 and 3 show nothing, and mode 3
    // neither reads nor changes the count.
    const int mode = cp->onceGameData.closeSettingPopInter;
    // 2: the first close of the day; 3: every close.
    if (mode == 2 && cp->SettingAdCount() == 0) {
        // Counted before the interstitial is asked for, so the next close finds 1 and skips it
        // even if nothing was shown.
        cp->SetSettingAdCount(1);
        AdManager::Instance()->ShowInterstitial(kCloseInterstitial);
    } else if (mode == 3) {
        AdManager::Instance()->ShowInterstitial(kCloseInterstitial);
    }
}

namespace {
using namespace engine::ui;
using namespace engine::ui::kit;
constexpr unsigned kRow = 0x2A3A66, kOn = 0x22C55E, kLinkRow = 0x23365F;

// Builds a row with its caption on the left and the switch on the right. The layer and the text go
// back through the two references, which must be the popup's own fields for ShowSwitch to find
// them later.
void Switch(PopupLayout& layout, const char* name, const char* term, float y, engine::Ref<engine::GameObject>& on,
            engine::Ref<Text>& text, std::function<void()> click) {
    Label(Box(std::string(name) + "Label", layout.panel, 50, y, 300, 64), Term(term), 32, engine::Color::white(),
          TextAnchor::MiddleLeft);
    RectTransform* sw = Box(name, layout.panel, 410, y, 140, 64);
    PanelImage(sw, 32, 0x5B6478);
    RectTransform* onRt = Fill(std::string(name) + "On", sw);
    // The coloured layer covers the whole switch; if it took the touches, they would not land on
    // the grey image that belongs to the button. The same goes for the text.
    PanelImage(onRt, 32, kOn)->raycastTarget = false;
    on = onRt->gameObject();
    // Only a first text; OnEnableProc replaces it with the stored setting.
    text = Label(Fill("txt", sw), Term("SwitchOn"), 28, engine::Color::white());
    text->raycastTarget = false;
    sw->gameObject()->AddComponent<Button>()->onClick.Add(std::move(click));
}
}  // namespace

void RegisterSettingBorderUI() {
    // The handlers capture p by reference. It names the component on the popup's root, not a local
    // of this lambda, so it is still there when the buttons under that root are clicked.
    RegisterPopupTemplate<SettingBorderUI>("SettingBorderUI", 600, 880, [](PopupLayout& layout, SettingBorderUI& p) {
        layout.Title("Settings");
        Switch(layout, "btnMusic", "Music", 120, p.musicOn, p.txtMusic, [&p] { p.OnMusic(); });
        Switch(layout, "btnVoice", "Sound", 204, p.voiceOn, p.txtVoice, [&p] { p.OnVoice(); });
        layout.ButtonAt({"btnCursor", "OperationHabit", [&p] { p.OnCursor(); }}, 50, 300, 500, 84, kRow, 32);
        layout.ButtonAt({"btnRestart", "Restart", [&p] { p.OnRestart(); }}, 50, 400, 500, 84, kRow, 32);
        layout.ButtonAt({"btnClearUser", "Logoff", [&p] { p.OnClearUserClick(); }}, 50, 500, 500, 84, kRow, 32);
        // Two half rows: 50 + 240 = 290, a gap of 20, then 310 to 550, flush with the right edge
        // of the full rows above.
        layout.ButtonAt({"btnUserInfo", "UserAgreementLink", [&p] { p.UserInfo(); }}, 50, 600, 240, 56, kLinkRow, 26);
        layout.ButtonAt({"btnPrivateInfo", "PrivacyPolicyLink", [&p] { p.PrivateInfo(); }}, 310, 600, 240, 56, kLinkRow, 26);
        layout.ButtonAt({"btnGM", "TestPage", [&p] { p.OnGMClick(); }}, 50, 680, 240, 64, kRow, 26);
        layout.ButtonAt({"btnTestAddItem", "TestAddItem", [&p] { p.TestAddItem(); }}, 310, 680, 240, 64, kRow, 26);
        const engine::Color grey = engine::Color::Hex(0xAAB4CF);
        // Built with the same functions that OnEnableProc uses, so the layout is made for the real
        // strings.
        p.txtId = Label(Box("txtId", layout.panel, 0, 770, 600, 40), IdText(), 24, grey);
        p.txtVersion = Label(Box("txtVersion", layout.panel, 0, 810, 600, 40), VersionText(), 24, grey);
        // At 56 by 56 the radius of half the height turns the button into a circle, 14 from the
        // right edge of the 600 wide panel.
        layout.ButtonAt({"btnClose", "CloseMark", [&p] { p.OnCloseClick(); }}, 530, 16, 56, 56, kRow, 36);
    });
}

}  // namespace game
