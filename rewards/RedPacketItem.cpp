/*
 * Draws one withdrawal tier and takes the player to the withdraw page for it. Inits picks the tier
 * by its index and keeps a copy; the regular update then recomputes the button and the progress
 * from the player's current data. RefreshButton stores its verdict in _isCanTake, and GetCash
 * relies on that stored value when a button is pressed, so a press is judged by the last refresh.
 */
#include "rewards/RedPacketItem.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/UiKit.h"
#include "framework/popup/GameTips.h"
#include "framework/popup/PopupManager.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "game/UserGameDataManager.h"
#include "platform/PlatformHelper.h"
#include "rewards/RedPackManager.h"
#include "rewards/RedPacketBorderUI.h"
#include "screens/MoneyText.h"
#include "screens/ResultFigures.h"

namespace game {

using TamoFramework::Term;

namespace {
void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
bool Withdrawn(int id) { return UserGameDataManager::Instance()->GetWithdrawRecord(id); }
// Whole percent, halves away from zero: "37%".
std::string WholePercentText(float percent) { return std::to_string(std::lround(percent)) + "%"; }
}  // namespace

// An id of -1 means no tier has been assigned yet. A row that has one reloads it, which picks up
// changes made to the tier list while the row was hidden.
void RedPacketItem::OnEnable() {
    if (_id >= 0) Inits(_id);
    UpdatableBehaviour::OnEnable();
}

void RedPacketItem::OnUpdate() {
    // Called separately because RefreshStatus returns early without a tier, and such a row must
    // still update its buttons.
    RefreshButton();
    RefreshStatus();
}

void RedPacketItem::Inits(int id) {
    _id = id;
    const auto& tiers = RedPackManager::Instance()->configs;
    // An index outside the list leaves the row without a tier: with 5 tiers, ids 0 to 4 are
    // accepted and 5 is not.
    _withdrawConfig = id >= 0 && id < static_cast<int>(tiers.size())
                          ? std::optional(tiers[static_cast<std::size_t>(id)])
                          : std::nullopt;
    _isInit = true;
    RefreshStatus();
}

void RedPacketItem::RefreshButton() {
    // Without a tier this is false, so the row falls back to the grey button unless a withdrawal
    // is recorded for its id.
    _isCanTake = _withdrawConfig && RedPackManager::Instance()->GetCurRedPackStatus(*_withdrawConfig);
    const bool taken = Withdrawn(_id);
    // Of these three objects exactly one is shown, which matters because they occupy the same
    // rectangle. A recorded withdrawal wins over both buttons.
    SetShown(btnGet, _isCanTake && !taken);
    SetShown(btnGray, !_isCanTake && !taken);
    SetShown(imgIsGet, taken);
    SetShown(imgIsGetSlider, _isCanTake || taken);
}

void RedPacketItem::RefreshStatus() {
    if (!_isInit || !_withdrawConfig) return;
    RefreshButton();
    // Progress is measured from the previous tier's limit. The first tier asks for index -1, so
    // the lookup has to accept that.
    const int previous = RedPackManager::Instance()->GetWithdrawConfigVideoLimit(_id - 1);
    const TierProgress p =
        GetTierProgress(UserGameDataManager::Instance()->data.videoNum, previous, _withdrawConfig->videoNumLimit);
    // A negative percent is drawn as 0. A percent of 37.5 sets the slider to 0.375 and the text to
    // "38%".
    const float shown = p.full ? 100 : std::max(p.percent, 0.f);
    if (adSlider) adSlider->SetValueWithoutNotify(shown / 100);
    // A withdrawn tier reads 100% whatever the slider says; imgIsGetSlider covers the bar in that
    // case.
    if (txtPercent) txtPercent->SetText(p.full || Withdrawn(_id) ? "100%" : WholePercentText(shown));
    // Dividing by 100.0 keeps the fraction: a cash value of 30 becomes 0.3, where integer division
    // would give 0.
    if (txtCount) txtCount->SetText(YuanText(_withdrawConfig->cash / 100.0));
}

void RedPacketItem::GetCash() {
    GameExtension::PlaySound(SoundType::btn);
    if (!_withdrawConfig) return;
    const auto* packs = RedPackManager::Instance();
    // Both requirements must hold; if either fails, the press ends in a tip.
    if (!_isCanTake || !packs->CheckExtraLimit(*_withdrawConfig))
        return TamoFramework::GameTips::Instance()->PopTips(packs->GetLimitString(*_withdrawConfig));
    auto* list = engine::FindObjectOfType<RedPacketBorderUI>();
    // The flag belongs to the list, so a press on one row also holds back the other rows.
    if (list && list->isGetting) return;  // one visit to the withdraw page per press
    if (list) list->CheckGet(), list->PlayGetCashAnim();
    if (CpPlatformHelper::instance) CpPlatformHelper::instance->GoWithdraw(_withdrawConfig->id);
}

void RegisterRedPacketItem() {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    TamoFramework::ResManager::Instance()->RegisterUiTemplate(RedPacketItem::kTemplate, [](engine::GameObject& root) {
        const auto white = engine::Color::white(), gold = engine::Color::Hex(0xFFD54F);
        auto* rt = static_cast<RectTransform*>(root.transform());
        rt->SetSizeDelta({560, 150});
        PanelImage(rt, 20, 0x2A3A66);
        auto* row = root.AddComponent<RedPacketItem>();

        row->txtCount = Label(Box("txtCount", rt, 20, 14, 140, 56), "", 44, gold, TextAnchor::MiddleRight);
        Label(Box("Unit", rt, 164, 22, 60, 48), Term("YuanUnit"), 28, gold, TextAnchor::MiddleLeft);

        row->adSlider = ValueBar(Box("adSlider", rt, 20, 94, 330, 26), 13, 0x16213E, 0xE53935);
        RectTransform* full = Box("imgIsGetSlider", rt, 20, 94, 330, 26);
        // Lies over the bar in the same rectangle and lets presses pass through.
        PanelImage(full, 13, 0xFFD54F)->raycastTarget = false;
        row->imgIsGetSlider = full->gameObject();
        row->txtPercent = Label(Box("txtPercent", rt, 250, 50, 100, 40), "0%", 26, white, TextAnchor::MiddleRight);

        // Both buttons run GetCash, which is how a press on the grey one gets its tip. The click
        // handler copies the row pointer because the builder's locals are gone by the time of a
        // press.
        const auto cashButton = [&](const char* name, unsigned color) {
            RectTransform* b = Box(name, rt, 380, 45, 160, 60);
            PanelImage(b, 30, color);
            Label(Fill("Label", b), Term("Withdraw"), 30, white);
            b->gameObject()->AddComponent<Button>()->onClick.Add([row] { row->GetCash(); });
            return b->gameObject();
        };
        row->btnGet = cashButton("btnGet", 0xE53935);
        row->btnGray = cashButton("btnGray", 0x5B6478);
        RectTransform* taken = Box("imgIsGet", rt, 380, 45, 160, 60);
        PanelImage(taken, 30, 0x16213E);
        Label(Fill("Label", taken), Term("Withdrawn"), 28, engine::Color::Hex(0xAAB4CF));
        row->imgIsGet = taken->gameObject();
        taken->gameObject()->SetActive(false);
    });
}

}  // namespace game
