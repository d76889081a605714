/*
 * Gives the packet popups their shared drawing parts and their after-effects on the rest of the
 * game. The packet_ui builders stack on each other: a panel comes first, then lines and buttons on
 * it, then a badge on a button. The free functions reach the HUD, the effects layer and the field
 * through their singletons and skip whichever is absent.
 */
#include "rewards/PacketPopup.h"

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiKit.h"
#include "game/BlockGroup.h"
#include "game/GameField.h"
#include "platform/AdManager.h"
#include "rewards/PopupFrame.h"
#include "screens/GameUIManager.h"
#include "screens/MoneyText.h"
#include "screens/UIPublicManager.h"

namespace game {

std::string YuanLabel(float yuan) {
    return YuanAmount(yuan);
}

void ShowGrant(const engine::Component& popup, float reward) {
    // The effect takes whole thousandths of a yuan, with the rest cut off: a reward of 0.5 is
    // passed as 500.
    if (UIPublicManager* fx = UIPublicManager::inst.get())
        fx->ShowRedPackEffect(popup.transform()->parent(), static_cast<int>(reward * 1000), "imgRedPacket");
    if (GameUIManager* hud = GameUIManager::inst.get()) hud->RefreshCash();
}

void ShowSignIn() {
    if (GameUIManager* hud = GameUIManager::inst.get()) hud->ShowSignIn();
}

// The count is the caller's own and goes back to 0 before the video is asked for. With a threshold
// of 3, counts 1 and 2 return early and 3 plays.
void ForceVideoWhenDue(int& count, int threshold, const char* placement) {
    if (count < threshold) return;
    count = 0;
    AdManager::Instance()->ShowVideo(placement, nullptr);
}

void BackToTheGame() {
    if (GameField* field = GameField::inst.get())
        for (auto& group : field->GetCubeGroup())
            if (group) group->ResetPosition();
    ShowSignIn();
}

namespace packet_ui {

using namespace engine::ui;
using namespace engine::ui::kit;

constexpr float kWidth = 600;

RectTransform* Panel(engine::GameObject& root, float height, Text** title) {
    RectTransform* panel = PopupFrame(root, kWidth, height);
    // Covers the frame's own dark blue; the title is added afterwards so that it lies on the red.
    PanelImage(Fill("Red", panel), 32, 0xC62828);
    *title = Label(Box("txtTitle", panel, 0, 30, kWidth, 70), "", 50, engine::Color::Hex(0xFFE082));
    return panel;
}

RectTransform* Button(RectTransform* panel, const std::string& name, float y, float w, float h, unsigned rgb,
                      const std::string& text, std::function<void()> onClick) {
    RectTransform* rt = Box(name, panel, (kWidth - w) / 2, y, w, h);
    PanelImage(rt, h / 2, rgb);
    Label(Fill("Label", rt), text, static_cast<int>(h * 0.4f), engine::Color::white());
    rt->gameObject()->AddComponent<engine::ui::Button>()->onClick.Add(std::move(onClick));
    return rt;
}

Text* Line(RectTransform* panel, const std::string& name, float y, float h, int size, unsigned rgb) {
    return Label(Box(name, panel, 0, y, kWidth, h), "", size, engine::Color::Hex(rgb));
}

engine::GameObject* Badge(RectTransform* button, const std::string& name, const std::string& text) {
    // Overhangs the button: on one 200 wide the tag runs from 140 to 230, 30 past the right edge.
    RectTransform* tag = Box(name, button, button->sizeDelta().x - 60, -20, 90, 40);
    PanelImage(tag, 20, 0x2E7D32);
    Label(Fill("Label", tag), text, 22, engine::Color::white());
    return tag->gameObject();
}

}  // namespace packet_ui
}  // namespace game
