#include "framework/adaptation/AdaptationCamera2D.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "framework/adaptation/AdaptationManager.h"

namespace TamoFramework {

void AdaptationCamera2D::OnScreenResize() {
    if (!_camera) _camera = gameObject()->GetComponent<engine::Camera>();
    engine::Camera* cam = _camera.get();
    AdaptationManager* m = AdaptationManager::Instance();
    if (!cam || !m || m->actualRatio <= 0) return;
    float size;
    if (!m->wideMode) {
        // Narrower than the reference: the full width decides; wider: the full height.
        size = m->actualRatio < m->defaultRatio ? width / m->actualRatio * 0.5f
                                                 : width * (m->actualRatio / m->defaultRatio) / m->actualRatio * 0.5f;
    } else {
        float r = static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
        size = m->defaultRatio > r ? height * 0.5f : height * (r / m->defaultRatio) * 0.5f;
    }
    cam->SetOrthographicSize(size);
}

}  // namespace TamoFramework
