#pragma once
// Anything whose colour a tween can drive: sprites, images, texts, canvas groups (alpha in `a`).
#include "engine/core/Math.h"

namespace engine {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

}  // namespace engine
