/*
 * Builds the reward widgets of the game screen in code and hands their parts to the components
 * that drive them. ScoreReward receives the bar, its texts and the sign-in button; SgHint receives
 * the cash text, a pulsing glow and the label for added cash. Parts shown on demand start hidden,
 * and their component switches them on later.
 */
#include "rewards/RewardUI.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiKit.h"
#include "framework/text/TextTable.h"
#include "net/game_service/CpDataManager.h"
#include "platform/PlatformDataHelper.h"
#include "rewards/RedPacketBorderUI.h"
#include "rewards/ScoreRedPacketTip.h"
#include "rewards/ScoreReward.h"
#include "rewards/SgHint.h"
#include "screens/GameUIManager.h"

namespace game {

using namespace engine::ui;
using namespace engine::ui::kit;

namespace {
constexpr unsigned kRed = 0xE53935, kGold = 0xFFD54F;
}  // namespace

RectTransform* BuildScoreRewardRow(RectTransform* root) {
    // Just under the board, which stays on the centre whatever the screen's height.
    RectTransform* row = Centered("scoreReward", root, 0, 640 - 910, 640, 52);
    auto* reward = row->gameObject()->AddComponent<ScoreReward>();
    // The texts belong to the bar (they hide with it) and sit either side of it.
    Slider* bar = ValueBar(Box("progress", row, 330, 16, 150, 20), 10, 0x16213E, kRed);
    auto* barRt = static_cast<RectTransform*>(bar->transform());
    // Offsets count from the bar, which sits at 330, 16 in the row. So -330, -16 is the row's left
    // corner, and the target label at 156 starts at 486, just past the bar's end at 480.
    Text* desc = Label(Box("descLabel", barRt, -330, -16, 320, 52), "", 22, engine::Color::white(), TextAnchor::MiddleLeft);
    desc->SetSupportRichText(true);
    reward->descLabel = desc;
    reward->targetScoreLabel = Label(Box("targetScoreLabel", barRt, 156, -16, 64, 52), "", 24, engine::Color::Hex(kGold));
    // ScoreReward::UpdateRow switches the bar's parent on and off, so the bar must stay a direct
    // child of the row.
    reward->progress = bar;
    RectTransform* sign = Box("signBtn", row, 560, 4, 80, 44);
    PanelImage(sign, 22, 0x2A3A66);
    Label(Fill("Label", sign), TamoFramework::Term("DailySignIn"), 24, engine::Color::white());
    // Looks the screen up at the press, so the handler holds no pointer to it and does nothing
    // when there is none.
    sign->gameObject()->AddComponent<Button>()->onClick.Add([] {
        if (GameUIManager* hud = GameUIManager::inst.get()) hud->GoDaily();
    });
    sign->gameObject()->SetActive(false);
    reward->signBtn = sign->gameObject();
    return row;
}

void AttachSgHint(RectTransform* cashPanel, Text* txtCash) {
    auto* hint = cashPanel->gameObject()->AddComponent<SgHint>();
    hint->txtCash = txtCash;
    // The panel needs its final size by now. A panel of 200 by 60 gets a glow of 212 by 72, a
    // margin of 6 on each side.
    RectTransform* glow = Box("sgGetCashHint", cashPanel, -6, -6, cashPanel->size().x + 12, cashPanel->size().y + 12);
    Image* ring = PanelImage(glow, 36, kGold, 0.5f);
    ring->raycastTarget = false;
    glow->SetSiblingIndex(0);  // behind the panel's contents
    auto* anim = glow->gameObject()->AddComponent<engine::AnimPlayer>();
    engine::Animation beat = engine::Animation::Pulse("animation", 1, 1, 1.06f);
    // Fades to 0.3 halfway and returns to 1, so the end matches the start. It has to be set before
    // the animation is moved into the player.
    beat.alpha = {{0, 1}, {0.5f, 0.3f}, {1, 1}};
    anim->AddAnimation(std::move(beat));
    anim->SetColorTarget(ring);
    glow->gameObject()->SetActive(false);
    hint->sgGetCashHint = anim;
    // Starts at the panel's full height, which puts it directly beneath the panel.
    Text* added = Label(Box("txtAddCash", cashPanel, 0, cashPanel->size().y, cashPanel->size().x, 44), "", 30,
                        engine::Color::Hex(kGold));
    added->gameObject()->SetActive(false);
    hint->txtAddCash = added;
}

void RegisterRewardTemplates() {
    RegisterRedPacketBorderUI();
    RegisterScoreRedPacketTip();
}

}  // namespace game
