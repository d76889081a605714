#pragma once
// The scene's effect service: forwards a clear's score pop-up to the HUD and plays the red-packet reward
// effect (an envelope counting the amount up, then small packets flying to the cash display).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace game {

class UIPublicManager : public engine::Component {
public:
    static constexpr int kFlyingPacks = 7;
    static inline engine::Ref<UIPublicManager> inst;

    int cashCount = 0;  // thousandths of a yuan
    std::string _targetTrans;

    static void ShowScore(int score, int color, engine::Vec3 position);
    // `cashCnt` in thousandths of a yuan; `target` names the scene object the packets fly to.
    void ShowRedPackEffect(engine::Transform* parent, int cashCnt, const std::string& target);
    // Counts a yuan label from start to target, one step every 0.05 s, in about `maxDuration`.
    static engine::Routine FloatAdd(engine::Ref<engine::ui::Text> label, float start, float target, float maxDuration);
    engine::Routine FlyToCash();
    engine::Routine CloseSg(engine::Ref<engine::GameObject> envelope);

protected:
    void Awake() override { inst = this; }
};

}  // namespace game
