/*
 * Scales each listed sprite evenly so that its height or width equals that of the camera's view.
 * FitAll takes the camera found in Awake and hands each member to Fit, which chooses the side to
 * match from the fill model and the two aspect ratios. Without a camera nothing is scaled.
 */
#include "framework/adaptation/SpriteAdapter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace TamoFramework {

void SpriteAdapter::Awake() {
    Viewport = gameObject()->GetComponent<engine::Camera>();
    FitAll();
}

void SpriteAdapter::FitAll() {
    engine::Camera* cam = Viewport.get();
    if (!cam) return;
    for (const SpriteInfo& m : Members) Fit(m, *cam);
    ScreenRatio = cam->aspect();
}

void SpriteAdapter::Fit(const SpriteInfo& info, const engine::Camera& cam) {
    engine::SpriteRenderer* r = info.Value.get();
    if (!r || !r->sprite()) return;
    float viewH = 2.f * cam.orthographicSize(), viewW = viewH * cam.aspect();
    float viewAspect = viewW / viewH;
    engine::Vec2 px = r->sprite()->texturePixelSize();
    if (px.x <= 0 || px.y <= 0) return;
    float spriteAspect = px.x / px.y;
    bool byHeight = false;
    switch (info.Model) {
        case EFillModel::WithHeight: byHeight = true; break;
        case EFillModel::WithWidth: byHeight = false; break;
        // For a view of 0.5625 and a sprite of 0.75, ShowAll matches the width and leaves bands
        // above and below, while Full matches the height and lets the sides run over.
        case EFillModel::ShowAll: byHeight = viewAspect >= spriteAspect; break;
        case EFillModel::Full: byHeight = viewAspect < spriteAspect; break;
    }
    // The bounds already carry the current scale, so a fitted sprite gets a factor of 1.
    engine::Rect b = r->bounds();
    float extent = byHeight ? b.height : b.width;
    if (extent <= 0) return;
    float factor = (byHeight ? viewH : viewW) / extent;
    engine::Transform* t = r->transform();
    t->SetLocalScale(t->localScale() * factor);
}

}  // namespace TamoFramework
