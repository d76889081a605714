/*
 * Tells the player what the reached target earned and leads to the withdraw page for it. Init has
 * to run before the popup is of use: it fills the amount and keeps the reward, whose withdrawId
 * the withdraw button later passes to the platform.
 */
#include "rewards/ScoreRedPacketTip.h"

#include "engine/ui/Button.h"
#include "engine/ui/UiKit.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "platform/PlatformHelper.h"
#include "rewards/PopupFrame.h"
#include "rewards/ScoreReward.h"
#include "screens/MoneyText.h"

namespace game {

using TamoFramework::Term;

void ScoreRedPacketTip::Init(const OnceGameReward& reward) {
    // Kept as a copy, because the button is pressed long after the caller's reference may have
    // gone.
    _reward = reward;
    // Goes in undivided, unlike the cash of tiers and records, which is divided by 100 first.
    if (moneyLabel) moneyLabel->SetText(YuanAmount(reward.moneyMax));
    const ScoreReward* bar = ScoreReward::Instance();
    // Read once here, so a change in the bar's state while the popup is open does not show.
    // Without a bar the notice is hidden.
    if (moreBtn) moreBtn->SetActive(bar && bar->HasReward());
}

void ScoreRedPacketTip::OnWithdrawBtnClick() {
    GameExtension::PlaySound(SoundType::btn);
    // Without a reward or a platform helper the press goes nowhere, but the popup still closes.
    if (_reward && CpPlatformHelper::instance) CpPlatformHelper::instance->GoWithdraw(_reward->withdrawId);
    Close();
}

void RegisterScoreRedPacketTip() {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    TamoFramework::ResManager::Instance()->RegisterUiTemplate("ScoreRedPacketTip", [](engine::GameObject& root) {
        const auto white = engine::Color::white(), gold = engine::Color::Hex(0xFFD54F);
        RectTransform* panel = PopupFrame(root, 560, 640);
        auto* popup = root.AddComponent<ScoreRedPacketTip>();
        RectTransform* packet = Box("Packet", panel, 80, 40, 400, 420);
        PanelImage(packet, 28, 0xE53935);
        popup->reachScoreLabel = Label(Box("reachScoreLabel", packet, 0, 30, 400, 50), Term("GoalReached"), 32, white);
        popup->moneyLabel = Label(Box("moneyLabel", packet, 0, 120, 400, 120), "", 80, gold);
        popup->nextScoreLabel = Label(Box("nextScoreLabel", packet, 0, 270, 400, 40), Term("CashStored"), 26, white);
        RectTransform* more = Box("moreBtn", packet, 60, 340, 280, 50);
        PanelImage(more, 25, 0xFFD54F);
        Label(Fill("Label", more), Term("NextPacket"), 24, engine::Color::Hex(0xE53935));
        // Gets no click handler: it is a plain panel with a caption that Init shows or hides.
        popup->moreBtn = more->gameObject();
        RectTransform* go = Box("btnWithdraw", panel, 130, 500, 300, 96);
        PanelImage(go, 48, 0xFFD54F);
        Label(Fill("Label", go), Term("WithdrawNow"), 40, engine::Color::Hex(0xE53935));
        go->gameObject()->AddComponent<Button>()->onClick.Add([popup] { popup->OnWithdrawBtnClick(); });
    });
}

}  // namespace game
