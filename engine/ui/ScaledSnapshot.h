#pragma once
// While its object is drawn scaled (it or a parent under the canvas not at scale 1: a popup opening or
// closing), the object and everything below it are drawn as one picture of them taken at their own
// size when the scaling began, stretched with a nearest filter: one copy a frame in place of a smoothed,
// blended copy per child. Back at scale 1 they are drawn as usual and the picture is let go.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

class ScaledSnapshot : public Component {
public:
    // The picture of the current scaling, null at rest (kept by the canvas that draws it).
    std::shared_ptr<Texture> picture;
};

}  // namespace engine::ui
