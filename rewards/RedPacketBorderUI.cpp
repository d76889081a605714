/*
 * Shows the withdrawal popup: a scrolling list with one row per tier, buttons to the records and
 * the rules, and a short "going to withdraw" flash. The template builds the fixed parts and hands
 * the popup its content and animation; StartProc then creates the rows from RedPackManager's list,
 * so the tiers must have been loaded by then. While the popup is enabled, a login event refreshes
 * the rows in place.
 */
#include "rewards/RedPacketBorderUI.h"

#include "engine/ui/Button.h"
#include "engine/ui/UiKit.h"
#include "framework/popup/PopupManager.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "platform/AdManager.h"
#include "platform/PlatformManager.h"
#include "rewards/PopupFrame.h"
#include "rewards/RedPackManager.h"
#include "rewards/RedPacketRecord.h"
#include "rewards/RedPacketRule.h"

namespace game {

using TamoFramework::Term;

void RedPacketBorderUI::StartProc() {
    const int count = static_cast<int>(RedPackManager::Instance()->configs.size());
    // ScrollList leaves the content with no height, so it gets the rows' total here; row i then
    // starts i row heights from the top.
    if (content) content->SetSizeDelta({content->sizeDelta().x, kRowHeight * static_cast<float>(count)});
    for (int i = 0; i < count && content; ++i) {
        auto* row = TamoFramework::ResManager::Instance()->CreateEntity<RedPacketItem>(packetItem, content.get());
        // If one row cannot be created the rest are given up too, while the rows already made
        // stay.
        if (!row) return;
        PlaceRow(row->transform(), kRowHeight * static_cast<float>(i));
        packetItems.emplace_back(row);
        // The row is told its index in the tier list, which is also its place from the top.
        row->Inits(i);
    }
}

void RedPacketBorderUI::OnEnableProc() {
    // Registered under the popup's address, which OnDisableProc uses to take it off. Rows that no
    // longer exist are skipped.
    PlatformEvent::loginEvent.Add(
        [this](LoginType, const std::string&) {
            for (auto& row : packetItems)
                if (row) row->RefreshButton(), row->RefreshStatus();
        },
        this);
    isGetting = false;
}

void RedPacketBorderUI::OnDisableProc() { PlatformEvent::loginEvent.Remove(static_cast<const void*>(this)); }

void RedPacketBorderUI::OnPopAnimEnd() { AdManager::Instance()->ShowOptimizedInter(kInterName); }

void RedPacketBorderUI::OnRedPacketRecord() {
    GameExtension::PlaySound(SoundType::btn);
    TamoFramework::PopupManager::Instance()->Show<RedPacketRecord>();
}

void RedPacketBorderUI::OnRuleBtnClick() {
    GameExtension::PlaySound(SoundType::btn);
    TamoFramework::PopupManager::Instance()->Show<RedPacketRule>();
}

void RedPacketBorderUI::PlayGetCashAnim() {
    if (!getCashAnim) return;
    // The template leaves this object inactive, so it has to be switched on before the animation
    // starts.
    getCashAnim->gameObject()->SetActive(true);
    getCashAnim->SetAnimation(0, "animation", false);
}

// Holds isGetting for one second, then lets go by itself whatever the outcome of the withdrawal.
void RedPacketBorderUI::CheckGet() {
    isGetting = true;
    Invoke([this] { isGetting = false; }, 1);
}

void RegisterRedPacketBorderUI() {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    // The row and the two popups opened from here are registered along with this one, so their
    // templates exist before it can be shown.
    RegisterRedPacketItem();
    RegisterRedPacketRecord();
    RegisterRedPacketRule();
    TamoFramework::ResManager::Instance()->RegisterUiTemplate("RedPacketBorderUI", [](engine::GameObject& root) {
        const auto white = engine::Color::white(), grey = engine::Color::Hex(0xAAB4CF);
        RectTransform* panel = PopupFrame(root, 640, 1080);
        auto* popup = root.AddComponent<RedPacketBorderUI>();
        Label(Box("Title", panel, 0, 28, 640, 64), Term("Withdraw"), 48, white);
        Label(Box("Hint", panel, 0, 92, 640, 40), Term("WithdrawHint"), 24, grey);

        struct Entry {
            const char* name;
            const char* term;
            float x;
            void (RedPacketBorderUI::*click)();
        };
        // The two buttons differ in name, text, position and handler. Both sit 24 units from their
        // edge of the 640 panel: 496 + 120 = 616.
        for (const Entry& e : {Entry{"btnRecord", "WithdrawRecords", 24, &RedPacketBorderUI::OnRedPacketRecord},
                               Entry{"btnRule", "Rules", 496, &RedPacketBorderUI::OnRuleBtnClick}}) {
            RectTransform* rt = Box(e.name, panel, e.x, 34, 120, 52);
            PanelImage(rt, 26, 0x2A3A66);
            Label(Fill("Label", rt), Term(e.term), 24, white);
            // The handler pointer is copied into the lambda, because the entry it comes from is
            // gone once the loop ends.
            rt->gameObject()->AddComponent<Button>()->onClick.Add([popup, click = e.click] { (popup->*click)(); });
        }

        popup->content = ScrollList(panel, 150, 790);

        RectTransform* burst = Centered("getCashAnim", panel, 0, 0, 400, 160);
        Label(burst, Term("GoingToWithdraw"), 44, engine::Color::Hex(0xFFD54F));
        engine::Animation show = engine::Animation::Pulse("animation", 1, 0.6f, 1.1f);
        // Fades in over the first fifth, stays opaque until 0.8 and fades out to nothing, so the
        // text is invisible at the end although its object stays active.
        show.alpha = {{0, 0}, {0.2f, 1}, {0.8f, 1}, {1, 0}};
        auto* anim = burst->gameObject()->AddComponent<engine::AnimPlayer>();
        // PlayGetCashAnim finds this by the name "animation"; the two strings must agree.
        anim->AddAnimation(std::move(show));
        anim->SetColorTarget(burst->gameObject()->GetComponent<Text>());
        burst->gameObject()->SetActive(false);
        popup->getCashAnim = anim;

        CloseButton(panel, 970, popup);
    });
}

}  // namespace game
