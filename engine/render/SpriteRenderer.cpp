/*
 * Lists the enabled sprite renderers in a shared registry, joined and left through the slot each
 * one holds, and works out a sprite's world bounds from its transform.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/EnabledList.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
using Registry = EnabledList<SpriteRenderer>;
}  // namespace

const std::vector<SpriteRenderer*>& SpriteRenderer::all() { return Registry::items(); }

void SpriteRenderer::OnEnable() {
    Registry::Join(this, slot_);
}

void SpriteRenderer::OnDisable() { Registry::Leave(this, slot_); }

Rect SpriteRenderer::bounds() const {
    if (!sprite_) return {};
    Vec2 s = size();
    Rect local{-sprite_->pivot.x * s.x, -sprite_->pivot.y * s.y, s.x, s.y};
    const Affine& m = transform()->worldMatrix();
    // Inverted at first, so the first corner sets every side. All four corners count because
    // rotation can make any of them the extreme: a unit square turned 45 degrees spans about 1.41
    // each way.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Vec2 c : {Vec2{local.x, local.y}, Vec2{local.x + local.width, local.y}, Vec2{local.x, local.y + local.height},
                   Vec2{local.x + local.width, local.y + local.height}}) {
        Vec3 w = m.Apply(c);
        minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
