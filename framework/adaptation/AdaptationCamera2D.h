#pragma once
// Sets a 2D camera's orthographic size so that the width x height world units stay visible inside the
// screen's safe area, the camera's view placed on that area.
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "framework/adaptation/AdaptationBase.h"

namespace TamoFramework {

class AdaptationCamera2D : public AdaptationBase {
public:
    engine::Ref<engine::Camera> _camera;
    float width = 7.2f;
    float height = 12.8f;

protected:
    void OnScreenResize() override;
};

}  // namespace TamoFramework
