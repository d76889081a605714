#pragma once
// Base of everything a canvas draws (images, texts). A graphic fills its RectTransform's rectangle; with
// raycastTarget it also takes pointer hits there.
#include "engine/core/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

class RectTransform;

struct DrawContext {
    Renderer& renderer;
    Affine toScreen;  // the graphic's local space to logical screen pixels (y down)
    float alpha;      // canvas groups above it, multiplied
};

class Graphic : public Component, public ColorTarget {
public:
    Color color() const { return color_; }
    Color GetColor() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }

    bool raycastTarget = true;

    // A multiplier on top of the colour that selectables use for their pressed / disabled looks, so a
    // tween of the colour and the state tint do not overwrite each other.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

    RectTransform* rectTransform() const;
    virtual void Draw(const DrawContext& ctx) = 0;
    // Local point (relative to the pivot) inside the graphic's hit area.
    virtual bool HitTest(Vec2 local) const;

protected:
    // The colour with the groups' alpha, as the backend takes it.
    Color Tint(float alpha) const {
        return {color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b,
                color_.a * stateTint_.a * alpha};
    }

    Color color_ = Color::white();
    Color stateTint_ = Color::white();
};

// Drawing helpers shared by the graphics.
namespace draw {
// The screen rectangle of `local` when `m` neither rotates nor mirrors; false otherwise.
bool AxisAligned(const Affine& m, const Rect& local, Rect& out);
// Two triangles covering `local` mapped by `m`, with the texture rectangle `uv` (normalised).
void Quad(Renderer& r, const Texture* tex, const Affine& m, const Rect& local, const Rect& uv, Color32 c);
}  // namespace draw

}  // namespace engine::ui
