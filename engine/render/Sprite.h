#pragma once
// A region of a texture placed in the world: pixels per unit and a pivot make its size in world units.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    IntRect rect;                 // in texture pixels
    float pixelsPerUnit = 100.f;
    Vec2 pivot{0.5f, 0.5f};       // normalised; (0,0) is the bottom-left corner
    // 9-slice borders in texture pixels (left, bottom, right, top); all zero: not sliceable.
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // A sliceable sprite of this one colour outside its corners (a flat panel): all but the corners is
    // drawn as fills, so its texture need only hold them and a large one bakes no stretched copy. With no
    // side borders its corners are its whole top and bottom rims.
    std::optional<Color> flat;

    // Size of the region in texture pixels.
    Vec2 texturePixelSize() const { return {static_cast<float>(rect.w), static_cast<float>(rect.h)}; }
    // Size in world units at scale 1.
    Vec2 size() const { return texturePixelSize() / pixelsPerUnit; }
    // Local bounds in world units around the pivot (x, y: the minimum corner, y up).
    Rect bounds() const {
        Vec2 s = size();
        return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
    }
    bool sliceable() const { return borderLeft || borderBottom || borderRight || borderTop; }

    static std::shared_ptr<const Sprite> FromTexture(std::string name, std::shared_ptr<Texture> texture,
                                                     float pixelsPerUnit = 100.f, Vec2 pivot = {0.5f, 0.5f});
};

using SpritePtr = std::shared_ptr<const Sprite>;

// Draws `sprite` stretched over `dst` (logical pixels) keeping its borders unscaled when it is sliceable
// (borders shrink together when `dst` is smaller than they are). Nine plain copies at most; a flat
// sprite is its corners and up to three fills. The slices meet on whole pixels.
void DrawSliced(Renderer& renderer, const Sprite& sprite, const Rect& dst, Color tint = Color::white());

}  // namespace engine
