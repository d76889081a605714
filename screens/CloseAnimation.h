#pragma once
// Effects that clean up after themselves: when their object's animation completes (CloseAnimation) it is
// hidden, destroyed or pooled; when its particle effect stops (CloseParticle) it is hidden.
#include "engine/core/Component.h"

namespace game {

enum class CloseType { Hide = 0, Destroy = 1, Recycle = 2 };

class CloseAnimation : public engine::Component {
public:
    CloseType closeType = CloseType::Hide;

protected:
    void Awake() override;

private:
    void Close();
};

class CloseParticle : public engine::Component {
protected:
    void Awake() override;
};

}  // namespace game
