#pragma once
// The cash balance on the game screen, the hint that a withdrawal tier is reachable, and the flash of the
// amount a red packet just added. The balance is the game service's (or the host's after a withdrawal):
// it is only ever shown, never summed here.
#include "engine/core/Tween.h"
#include "engine/render/AnimPlayer.h"
#include "engine/ui/Text.h"
#include "framework/singletons/SceneSingleton.h"

namespace game {

class SgHint : public TamoFramework::SimpleSceneSingleton<SgHint> {
public:
    engine::Ref<engine::AnimPlayer> sgGetCashHint;
    engine::Ref<engine::ui::Text> txtAddCash, txtCash;

    // `cash` in thousandths of a yuan, as the fly-in counts it.
    void ShowAddCash(int cash);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    void RedrawCash();

    engine::Tween _fade;
};

}  // namespace game
