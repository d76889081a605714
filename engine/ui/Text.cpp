#include "engine/ui/Text.h"

#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Text::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    Dirty();
}
void Text::SetFontSize(int size) {
    if (size == style_.pixelSize) return;
    style_.pixelSize = std::max(1, size);
    Dirty();
}
void Text::SetAlignment(TextAnchor a) {
    style_.alignment = a;
    Dirty();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    style_.horizontalOverflow = m;
    Dirty();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
    style_.verticalOverflow = m;
    Dirty();
}
void Text::SetLineSpacing(float s) {
    style_.lineSpacing = s;
    Dirty();
}
void Text::SetSupportRichText(bool v) {
    style_.richText = v;
    Dirty();
}
void Text::SetGradient(Color top, Color bottom) {
    style_.gradient = std::make_pair(top, bottom);
    Dirty();
}
void Text::ClearGradient() {
    style_.gradient.reset();
    Dirty();
}

float Text::preferredWidth() {
    auto font = Font::Get(style_.pixelSize);
    if (!font) return 0;
    TextStyle s = style_;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return static_cast<float>(LayoutText(*font, ParseRichText(text_, Color::white(), s.richText), s, 0, 0).width);
}

float Text::preferredHeight() {
    auto font = Font::Get(style_.pixelSize);
    auto* rt = rectTransform();
    if (!font || !rt) return 0;
    TextStyle s = style_;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    int w = static_cast<int>(std::lround(rt->size().x));
    return static_cast<float>(LayoutText(*font, ParseRichText(text_, Color::white(), s.richText), s, w, 0).height);
}

void Text::Relayout(float scale, Vec2 size) {
    ++layouts_;
    dirty_ = false;
    builtScale_ = scale;
    builtSize_ = size;
    builtColor_ = color_.WithAlpha(1);
    texture_.reset();
    // Rasterised at the size it appears on screen, so scaled canvases stay sharp.
    TextStyle s = style_;
    s.pixelSize = std::max(1, static_cast<int>(std::lround(style_.pixelSize * scale)));
    auto font = Font::Get(s.pixelSize);
    if (!font || text_.empty()) return;
    int boxW = static_cast<int>(std::ceil(size.x * scale)), boxH = static_cast<int>(std::ceil(size.y * scale));
    TextLayoutResult layout = LayoutText(*font, ParseRichText(text_, builtColor_, s.richText), s, boxW, boxH);
    if (layout.glyphs.empty()) return;
    // The texture spans the ink only (a short title in a wide box costs its own width), overflow included.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const PlacedGlyph& g : layout.glyphs) {
        x0 = std::min(x0, g.x), y0 = std::min(y0, g.y);
        x1 = std::max(x1, g.x + g.atlasRect.w), y1 = std::max(y1, g.y + g.atlasRect.h);
    }
    if (s.horizontalOverflow == HorizontalWrapMode::Wrap) x0 = std::max(x0, 0), x1 = std::min(x1, std::max(boxW, 1));
    if (s.verticalOverflow == VerticalWrapMode::Truncate) y0 = std::max(y0, 0), y1 = std::min(y1, std::max(boxH, 1));
    for (PlacedGlyph& g : layout.glyphs) g.x -= x0, g.y -= y0;
    texture_ = ComposeText(*font, layout, s, x1 - x0, y1 - y0);
    // From the box's top-left corner, in canvas units (y down).
    texBox_ = {x0 / scale, y0 / scale, (x1 - x0) / scale, (y1 - y0) / scale};
}

void Text::Draw(const DrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt || text_.empty()) return;
    const Affine& m = ctx.toScreen;
    float scale = std::sqrt(m.a * m.a + m.b * m.b);
    if (scale <= 0) return;
    Vec2 size = rt->size();
    // While the scale moves the texture is stretched; it is rasterised again once the scale rests, that
    // is, stays for two draws running (an opening that overshoots turns back within one).
    stillDraws_ = std::fabs(scale - lastScale_) > 1e-3f ? 0 : stillDraws_ + 1;
    lastScale_ = scale;
    const bool scaleResting = stillDraws_ >= 2;
    if (dirty_ || (scaleResting && std::fabs(scale - builtScale_) > 1e-3f) || !(size == builtSize_) ||
        !(color_.WithAlpha(1) == builtColor_))
        Relayout(scale, size);
    if (!texture_) return;
    // Only the alpha is left for the backend (and a pressed tint, if any).
    Color tint{stateTint_.r, stateTint_.g, stateTint_.b, color_.a * stateTint_.a * ctx.alpha};
    if (tint.a <= 0) return;
    Rect r = rt->rect();
    Rect local{r.x + texBox_.x, r.y + r.height - texBox_.y - texBox_.height, texBox_.width, texBox_.height};
    Rect dst;
    if (draw::AxisAligned(m, local, dst)) {
        // Whole pixels: the texture was rasterised for them.
        const float stretch = scale / builtScale_;
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
        dst.width = static_cast<float>(texture_->width()) * stretch;
        dst.height = static_cast<float>(texture_->height()) * stretch;
        ctx.renderer.DrawTexture(*texture_, nullptr, dst, 0, tint);
    } else {
        draw::Quad(ctx.renderer, texture_.get(), m, local, {0, 0, 1, 1}, Color32::From(tint));
    }
}

}  // namespace engine::ui
