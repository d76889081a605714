#pragma once
// The online packet's button: lit while a packet can be taken, grey with the cooldown's seconds while the
// service's cooldown runs, and a toast instead of the popup when none can be taken.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/singletons/UpdateManager.h"

namespace game {

class RedEnvelope : public TamoFramework::UpdatableBehaviour {
public:
    static constexpr const char* kAllTaken = "PacketsAllTaken";
    static constexpr const char* kCoolingDown = "PacketCoolingDown";
    static inline engine::Ref<RedEnvelope> instance;

    engine::Ref<engine::GameObject> sgHint, effIdle;
    engine::Ref<engine::ui::Image> btnRedEnvelope;
    engine::Color gray =
        engine::Color(0.45f, 0.45f, 0.45f, 1);  // the button's tint while no packet can be taken
    engine::Ref<engine::ui::Text> countDown;

    void UpdateCd();
    void GetRedEnvelope();

protected:
    void Awake() override;
    void OnUpdate() override;
};

// The button at the top right of the HUD, under the sign-in entry; the HUD shows it in the reward edition
// while the game configuration offers online packets.
void BuildOnlineRedButton(engine::Transform* hud);

}  // namespace game
