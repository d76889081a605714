#pragma once
// Fits background sprites to the camera view: keep the whole sprite visible, cover the view, or match
// its height or width. Fitted when it wakes and again late in every frame.
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace TamoFramework {

enum class EUpdateType { UpdateOnAwake = 0, UpdateOnViewportChanged = 1 };
enum class EFillModel { ShowAll = 0, Full = 1, WithHeight = 2, WithWidth = 3 };

struct SpriteInfo {
    engine::Ref<engine::SpriteRenderer> Value;
    EFillModel Model = EFillModel::ShowAll;
};

class SpriteAdapter : public engine::Component {
public:
    EUpdateType TickType = EUpdateType::UpdateOnAwake;
    std::vector<SpriteInfo> Members;
    engine::Ref<engine::Camera> Viewport;
    float ScreenRatio = 0;

    void FitAll();

protected:
    void Awake() override;
    void LateUpdate() override { FitAll(); }

private:
    void Fit(const SpriteInfo& info, const engine::Camera& cam);
};

}  // namespace TamoFramework
