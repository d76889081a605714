#pragma once
// Draws a sprite at its object's transform through every camera whose culling mask holds the object's
// layer. Lower sorting orders draw first; ties go to the farther z, then to hierarchy order.
#include <cstdint>
#include <vector>

#include "engine/core/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

template <class T>
class EnabledList;

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Component, public ColorTarget {
public:
    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }

    // A white colour draws the texture as baked; anything else modulates it (slow in software).
    Color color() const { return color_; }
    Color GetColor() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void SetFlipX(bool f) { flipX_ = f; }
    void SetFlipY(bool f) { flipY_ = f; }

    // Sliced draws a 9-slice sprite over `size` world units (scaled by the transform).
    SpriteDrawMode drawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode m) { drawMode_ = m; }
    Vec2 size() const { return drawMode_ == SpriteDrawMode::Sliced ? size_ : (sprite_ ? sprite_->size() : Vec2{}); }
    void SetSize(Vec2 s) { size_ = s; }

    // World-space axis-aligned bounds (rotation and scale included); empty without a sprite.
    Rect bounds() const;

    // Enabled renderers on active objects, in no particular order (cameras sort them).
    static const std::vector<SpriteRenderer*>& all();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    SpritePtr sprite_;
    Color color_ = Color::white();
    int sortingOrder_ = 0;
    bool flipX_ = false, flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vec2 size_{1, 1};
    std::size_t slot_ = SIZE_MAX;
    friend class EnabledList<SpriteRenderer>;
};

}  // namespace engine
