#pragma once
// Effects that clean up after themselves: when their object's animation completes (CloseAnimation) or
// its particle effect stops (CloseParticle, DestroyParticle) the object is hidden, destroyed or pooled.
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

class DestroyParticle : public engine::Component {
protected:
    void Awake() override;
};

}  // namespace game
