#pragma once
// A coloured rectangle or a sprite stretched over the rect; sliced sprites keep their borders; filled
// images show a fraction of themselves (horizontal, vertical or radial).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    using FillOrigin = int;

    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr s) { sprite_ = std::move(s); }
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

    // Sizes the rect to the sprite's pixels (100 pixels a canvas unit's hundred, like the world).
    void SetNativeSize();

    // A dim over the scene behind a dialog: it and everything drawn before it are a backdrop that the
    // renderer may keep and copy while it does not change.
    bool backdrop = false;

    void Draw(const DrawContext& ctx) override;

private:
    void DrawPixels(const DrawContext& ctx);
    void DrawRadial(const DrawContext& ctx, const Rect& local, Color32 c);

    SpritePtr sprite_;
    float fillAmount_ = 1.f;
};

}  // namespace engine::ui
