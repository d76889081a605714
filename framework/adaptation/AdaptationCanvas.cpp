/*
 * Sets up the object's CanvasScaler for the manager's reference size, then switches it between
 * matching width and height as the screen's ratio changes.
 */
#include "framework/adaptation/AdaptationCanvas.h"

#include "engine/core/GameObject.h"
#include "framework/adaptation/AdaptationManager.h"

namespace TamoFramework {

using engine::ui::CanvasScaler;

void AdaptationCanvas::Awake() {
    _canvasScaler = gameObject()->GetComponent<CanvasScaler>();
    if (CanvasScaler* s = _canvasScaler.get()) {
        AdaptationManager* m = AdaptationManager::Instance();
        s->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        if (m) s->SetReferenceResolution({static_cast<float>(m->defaultWidth), static_cast<float>(m->defaultHeight)});
        s->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
        s->SetMatchWidthOrHeight(0);
    }
    // Comes last because the base calls OnScreenResize at once, which needs _canvasScaler.
    AdaptationBase::Awake();
}

void AdaptationCanvas::OnScreenResize() {
    AdaptationManager* m = AdaptationManager::Instance();
    CanvasScaler* s = _canvasScaler.get();
    if (!m || !s || m->wideMode) return;
    // With a defaultRatio of 0.5625, a 0.75 screen gives 1 and a 0.5 screen gives 0.
    s->SetMatchWidthOrHeight(m->actualRatio > m->defaultRatio ? 1.f : 0.f);
}

}  // namespace TamoFramework
