#pragma once
// The popup animation controller: one layer with the states "Open" and "Close" and the bool parameter
// "IsOpen" (true by default). Each time the object becomes active it enters "Open" with "IsOpen" true;
// clearing "IsOpen" leads to "Close", setting it again during the close goes back to "Open".
// "Open" scales the object in from 80 % with a slight overshoot while fading it in; "Close" shrinks it a
// little while fading it out. Both run on unscaled time, so popups still open while the game is stopped.
// The fade goes to the first colour target on the object (a canvas group, an image), if any.
#include <string>
#include <string_view>

#include "engine/core/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // 0 at the state's start, 1 once played through (stays at 1 after)
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
public:
    float openDuration = 0.3f;
    float closeDuration = 0.2f;

    // Without a controller there are no states: the popup code then skips its animations.
    bool hasController() const { return hasController_; }
    void SetController(bool present) { hasController_ = present; }
    bool HasState(int layer, std::string_view name) const;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

    void SetFadeTarget(ColorTarget* target) { fade_ = target; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Enter(bool open, bool fresh);
    void Apply(float progress);

    bool hasController_ = true;
    bool isOpen_ = true;
    bool stateOpen_ = true;
    float progress_ = 0;
    Tween tween_;
    ColorTarget* fade_ = nullptr;
    Vec3 baseScale_ = Vec3::one();
    float fromScale_ = 1, fromAlpha_ = 1;
};

}  // namespace engine
