#pragma once
// The tap feedback: a ripple at every press anywhere on the screen, over the board and over popups.
#include "engine/core/Component.h"

namespace engine {
class AnimPlayer;
}

namespace game {

class UserOperationManager : public engine::Component {
public:
    static constexpr const char* kTouchTemplate = "TouchSg";

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::AnimPlayer> _touchAnim;
};

// Registers the "TouchSg" template: an interface graphic with a one-shot ripple named "animation".
void RegisterTouchFeedback();

}  // namespace game
