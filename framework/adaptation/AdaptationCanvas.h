#pragma once
// Keeps a canvas scaled from the 720 x 1280 reference: matched to the width on screens narrower than
// 9:16, to the height on wider ones (tablets), so the whole reference width or height stays visible.
#include "engine/core/Object.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/adaptation/AdaptationBase.h"

namespace TamoFramework {

class AdaptationCanvas : public AdaptationBase {
public:
    engine::Ref<engine::ui::CanvasScaler> _canvasScaler;

protected:
    void Awake() override;
    void OnScreenResize() override;
};

}  // namespace TamoFramework
