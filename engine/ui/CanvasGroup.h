#pragma once
// Fades and gates a whole subtree: alpha multiplies into every graphic below, interactable gates
// selectables, blocksRaycasts hides the subtree from pointer hits. Groups nest (values multiply / AND)
// unless ignoreParentGroups.
#include "engine/core/ColorTarget.h"
#include "engine/core/Component.h"

namespace engine::ui {

class CanvasGroup : public Component, public ColorTarget {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Tweens fade the group through the alpha channel; r, g, b read white and are ignored.
    Color GetColor() const override { return {1, 1, 1, alpha}; }
    void SetColor(Color c) override { alpha = c.a; }

    // The combined state of the groups on `go` and above it.
    struct State {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Of(const GameObject* go);
};

}  // namespace engine::ui
