#pragma once
// The HUD's way into the leaderboards, with its badges: a reward waiting or a fresh week, the rank's rise or
// fall since the panel was last closed, and a pointing hand until the panel has been opened once.
#include "engine/render/AnimPlayer.h"
#include "framework/singletons/UpdateManager.h"

namespace engine::ui {
class RectTransform;
}

namespace game {

class RankButton : public TamoFramework::UpdatableBehaviour {
public:
    engine::Ref<engine::AnimPlayer> redTip;
    engine::Ref<engine::AnimPlayer> upDown;
    engine::Ref<engine::GameObject> finger;

    void OnClick();

protected:
    void OnUpdate() override;
    // The game scene's first look at last week's result: now, or when the first answer arrives.
    void Start() override;
    void OnDestroy() override;

private:
    void OfferSettlement();
};

// Builds the button under `parent`, its top-left corner at (x, y).
RankButton* AddRankButton(engine::ui::RectTransform* parent, float x, float y);

}  // namespace game
