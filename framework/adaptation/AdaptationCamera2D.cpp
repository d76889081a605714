#include "framework/adaptation/AdaptationCamera2D.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "framework/adaptation/AdaptationManager.h"

namespace TamoFramework {

void AdaptationCamera2D::OnScreenResize() {
    if (!_camera) _camera = gameObject()->GetComponent<engine::Camera>();
    engine::Camera* cam = _camera.get();
    AdaptationManager* m = AdaptationManager::Instance();
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const engine::Rect safe = engine::Screen::safeArea();
    if (!cam || !m || w <= 0 || h <= 0 || safe.width <= 0 || safe.height <= 0) return;
    cam->SetRect({safe.x / w, safe.y / h, safe.width / w, safe.height / h});
    // The safe area's shape decides; with no insets it is the screen's, actualRatio.
    const float ratio = safe.width / safe.height;
    float size;
    if (!m->wideMode) {
        // Narrower than the reference: the full width decides; wider: the full height.
        size = ratio < m->defaultRatio ? width / ratio * 0.5f : width * (ratio / m->defaultRatio) / ratio * 0.5f;
    } else {
        float r = 1 / ratio;
        size = m->defaultRatio > r ? height * 0.5f : height * (r / m->defaultRatio) * 0.5f;
    }
    cam->SetOrthographicSize(size);
}

}  // namespace TamoFramework
