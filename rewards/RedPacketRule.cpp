/*
 * Builds the rules popup entirely from its template: a frame, a title, one block of text and a
 * close button, with no behaviour of its own.
 */
#include "rewards/RedPacketRule.h"

#include "engine/ui/UiKit.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "rewards/PopupFrame.h"

namespace game {

using TamoFramework::Term;

void RegisterRedPacketRule() {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    TamoFramework::ResManager::Instance()->RegisterUiTemplate("RedPacketRule", [](engine::GameObject& root) {
        RectTransform* panel = PopupFrame(root, 600, 760);
        // Added before the close button, which needs the popup it is to close.
        auto* popup = root.AddComponent<RedPacketRule>();
        Label(Box("Title", panel, 0, 28, 600, 64), Term("WithdrawRules"), 44, engine::Color::white());
        Label(Box("txtRule", panel, 40, 110, 520, 500), Term("WithdrawRulesText"), 26, engine::Color::Hex(0xAAB4CF),
              TextAnchor::UpperLeft);
        CloseButton(panel, 640, popup);
    });
}

}  // namespace game
