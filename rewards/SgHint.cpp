/*
 * Keeps the cash label and the withdrawal hint current while enabled: the update manager's event
 * drives Refresh, which rewrites both from the game service's data. A successful withdrawal writes
 * the host's balance at once. ShowAddCash flashes the added amount beside this and redraws the
 * balance with it.
 */
#include "rewards/SgHint.h"

#include "framework/singletons/UpdateManager.h"
#include "net/game_service/CpDataManager.h"
#include "platform/PlatformManager.h"
#include "rewards/RedPackManager.h"
#include "screens/MoneyText.h"

namespace game {

void SgHint::OnEnable() {
    TamoFramework::UpdateManager::Instance()->AddEvent([this] { Refresh(); }, this);
    PlatformEvent::withdrawSuccessEvent.Add(
        [this](float balance) {
            if (txtCash) txtCash->SetText(YuanText(balance));
        },
        this);
    Refresh();
}

void SgHint::OnDisable() {
    if (auto* updates = TamoFramework::UpdateManager::inst.get()) updates->RemoveEvent(this);
    PlatformEvent::withdrawSuccessEvent.Remove(static_cast<const void*>(this));
}

void SgHint::RedrawCash() {
    if (txtCash) txtCash->SetText(YuanText(CpDataManager::Instance()->data.game.totalCash));
}

void SgHint::Refresh() {
    RedrawCash();
    if (!sgGetCashHint) return;
    const bool reachable = RedPackManager::Instance()->CheckGetCash();
    engine::GameObject* hint = sgGetCashHint->gameObject();
    // Starts the loop only on the change from hidden to shown; restarting it on every refresh
    // would keep throwing it back to its first frame.
    if (reachable && !hint->activeSelf()) {
        hint->SetActive(true);
        sgGetCashHint->SetAnimation(0, "animation", true);
    } else if (!reachable) {
        hint->SetActive(false);
    }
}

void SgHint::ShowAddCash(int cash) {
    if (!txtAddCash) return;
    txtAddCash->gameObject()->SetActive(true);
    // 1500 thousandths become 1.5 yuan; dividing by 1000.0 keeps the fraction.
    txtAddCash->SetText("+" + YuanText(cash / 1000.0));
    // An earlier fade is ended before alpha goes back to 1, or it would keep dimming the new
    // amount.
    _fade.Rewind();
    _fade.Kill();
    RedrawCash();
    engine::Color c = txtAddCash->color();
    c.a = 1;
    txtAddCash->SetColor(c);
    _fade = engine::Tween::Fade(txtAddCash.get(), 0, 2).SetEase(engine::Ease::InOutCirc);
}

}  // namespace game
