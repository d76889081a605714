/*
 * Lets the player choose between two drag habits and stores the choice in the profile as 0 or 1.
 * RegisterHabitChoose builds the popup and fills its references, AwakeProc connects the buttons,
 * and OnEnableProc puts both rows back to unchosen each time before MarkCurrent highlights the
 * stored habit a frame later. A click goes through Choose, which updates the rows, saves the
 * profile and closes the popup.
 */
#include "game/HabitChoose.h"

#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScaledSnapshot.h"
#include "engine/ui/UiKit.h"
#include "framework/popup/PopupDim.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "game/UserGameDataManager.h"

namespace game {

namespace {
// Switches the whole game object, so the children go with it; an unset reference is skipped. The
// two overloads below do the same.
void Show(const engine::Ref<engine::ui::Image>& img, bool flag) {
    if (img) img->gameObject()->SetActive(flag);
}
void Show(const engine::Ref<engine::ui::Text>& txt, bool flag) {
    if (txt) txt->gameObject()->SetActive(flag);
}
void Show(const engine::Ref<engine::ui::Button>& btn, bool flag) {
    if (btn) btn->gameObject()->SetActive(flag);
}
// Reads the profile on each call, so a choice made earlier in the session is seen at once.
int Habit() { return UserGameDataManager::Instance()->data.operationHabit; }
}  // namespace

void HabitChoose::AwakeProc() {
    if (btnOffset) btnOffset->onClick.Add([this] { Offset(); });
    if (btnRegular) btnRegular->onClick.Add([this] { Regular(); });
    if (btnClose) btnClose->onClick.Add([this] { ClickClose(); });
}

// Starts from a neutral look, because the object may still show the marks of an earlier opening.
void HabitChoose::OnEnableProc() {
    Show(imgOffsetAct, false);
    Show(imgRegularAct, false);
    Show(txtOffset, false);
    Show(txtRegular, false);
    Show(btnOffset, true);
    Show(btnRegular, true);
    // Later siblings draw on top, so this puts the popup over the others under the same parent.
    transform()->SetAsLastSibling();
    // The close button appears only when a habit is stored: at -1 it stays hidden and the player
    // is left with the two choices, at 0 or 1 it is shown.
    Show(btnClose, Habit() >= 0);
    StartRoutine(MarkCurrent());
}

// Waits one frame and only then reads the habit. A value other than 0 or 1 marks neither row, so
// both buttons stay as OnEnableProc left them.
engine::Routine HabitChoose::MarkCurrent() {
    co_await engine::NextFrame();
    if (Habit() == 1) {
        ShowRegular(true);
        ShowOffset(false);
    } else if (Habit() == 0) {
        ShowOffset(true);
        ShowRegular(false);
    }
}

// The tint and the "in use" text show exactly when the button is hidden, so a row offers its
// button only while it is not the current choice.
void HabitChoose::ShowOffset(bool flag) {
    Show(imgOffsetAct, flag);
    Show(txtOffset, flag);
    Show(btnOffset, !flag);
}

void HabitChoose::ShowRegular(bool flag) {
    Show(imgRegularAct, flag);
    Show(txtRegular, flag);
    Show(btnRegular, !flag);
}

// The new value must be in the data before Save, or the old habit would be written. Closing comes
// last.
void HabitChoose::Choose(int habit) {
    ShowOffset(habit == 0);
    ShowRegular(habit == 1);
    UserGameDataManager::Instance()->data.operationHabit = habit;
    UserGameDataManager::Instance()->Save();
    Close();
}

void HabitChoose::Offset() { Choose(0); }
void HabitChoose::Regular() { Choose(1); }

void RegisterHabitChoose() {
    using TamoFramework::Term;
    using namespace engine::ui;
    using namespace engine::ui::kit;
    TamoFramework::ResManager::Instance()->RegisterUiTemplate("HabitChoose", [](engine::GameObject& root) {
        root.AddComponent<CanvasGroup>();
        root.AddComponent<engine::Animator>();
        TamoFramework::AddPopupDim(root.transform(), 0.6f);
        RectTransform* panel = Centered("Panel", root.transform(), 0, 0, 600, 500);
        panel->gameObject()->AddComponent<ScaledSnapshot>();  // one copy a frame while it scales in and out
        PanelImage(panel, 28, 0x1F2B4D);
        Label(Box("Title", panel, 0, 36, 600, 60), Term("HabitTitle"), 44, engine::Color::white());
        Label(Box("Hint", panel, 0, 100, 600, 40), Term("HabitHint"), 24,
              engine::Color::Hex(0xAAB4CF));

        auto* popup = root.AddComponent<HabitChoose>();
        struct Choice {
            const char* name;
            const char* title;
            const char* detail;
            float y;
            unsigned color;
        };
        // Each row is 130 high, so the first covers 170 to 300 and the second 330 to 460 inside
        // the 500 high panel.
        const Choice choices[] = {{"Offset", "HabitOffset", "HabitOffsetDetail", 170, 0x3B82F6},
                                  {"Regular", "HabitRegular", "HabitRegularDetail", 330, 0x22C55E}};
        for (const Choice& c : choices) {
            RectTransform* row = Box(std::string("Row") + c.name, panel, 40, c.y, 520, 130);
            PanelImage(row, 20, 0x2A3A66);
            Label(Box("Title", row, 28, 18, 300, 50), Term(c.title), 36, engine::Color::white(), TextAnchor::MiddleLeft);
            Label(Box("Detail", row, 28, 70, 340, 40), Term(c.detail), 22, engine::Color::Hex(0xAAB4CF), TextAnchor::MiddleLeft);
            RectTransform* btnRt = Box(std::string("btn") + c.name, row, 380, 35, 120, 60);
            PanelImage(btnRt, 30, c.color);
            Label(Box("Label", btnRt, 0, 0, 120, 60), Term("HabitChoose"), 28, engine::Color::white());
            auto* btn = btnRt->gameObject()->AddComponent<Button>();
            // The tint spans the whole row and is added after the button, so it must not catch the
            // pointer.
            RectTransform* actRt = Box(std::string("img") + c.name + "Act", row, 0, 0, 520, 130);
            auto* act = PanelImage(actRt, 20, c.color, 0.35f);
            act->raycastTarget = false;
            // Takes the same box as the button, since the two are never shown together once a row
            // is marked.
            auto* txt = Label(Box(std::string("txt") + c.name, row, 380, 35, 120, 60), Term("HabitInUse"), 28,
                              engine::Color::Hex(0xFFD54F));
            // The row's y decides which fields are filled: 170 goes to the offset fields, 330 to
            // the regular ones. Moving a row across 200 would wire it to the other habit.
            if (c.y < 200) {
                popup->btnOffset = btn, popup->imgOffsetAct = act, popup->txtOffset = txt;
            } else {
                popup->btnRegular = btn, popup->imgRegularAct = act, popup->txtRegular = txt;
            }
        }
        RectTransform* closeRt = Box("btnClose", panel, 530, 16, 56, 56);
        PanelImage(closeRt, 28, 0x2A3A66);
        Label(Box("X", closeRt, 0, 0, 56, 56), Term("CloseMark"), 40, engine::Color::white());
        popup->btnClose = closeRt->gameObject()->AddComponent<Button>();
    });
}

}  // namespace game
