/*
 * Draws a plain colour or a sprite over the rect, cut down to the fill amount. DrawPixels trims
 * the rectangle and the texture region together for straight fills, then uses the renderer's
 * rectangle calls when the transform is upright and a quad otherwise. A partial radial fill
 * branches off to DrawRadial, which builds a triangle fan instead.
 */
#include "engine/ui/Image.h"

#include <cmath>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!sprite_ || !rt) return;
    // At 200 pixels per unit a 400 pixel wide sprite gives 200. This sets the size delta, so it is
    // the final size just where the anchors coincide.
    rt->SetSizeDelta(sprite_->texturePixelSize() * (100.f / sprite_->pixelsPerUnit));
}

void Image::Draw(const DrawContext& ctx) {
    DrawPixels(ctx);
    // Marked after drawing so that this image is part of the backdrop, and also when DrawPixels
    // returned early.
    if (backdrop) ctx.renderer.MarkBackdrop();
}

void Image::DrawPixels(const DrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt) return;
    Color tint = Tint(ctx.alpha);
    if (tint.a <= 0) return;
    Rect local = rt->rect();
    const Texture* tex = sprite_ ? sprite_->texture.get() : nullptr;
    // Texture region of the sprite, normalised (uv y down the texture).
    Rect uv{0, 0, 1, 1};
    // The same region as uv but in whole pixels: DrawTexture takes src and Quad takes uv, so a
    // fill has to trim both alike.
    IntRect src{};
    if (tex) {
        src = sprite_->rect;
        uv = {src.x / float(tex->width()), src.y / float(tex->height()), src.w / float(tex->width()),
              src.h / float(tex->height())};
    }

    if (type == Type::Filled) {
        if (fillAmount_ <= 0) return;
        if (fillMethod == FillMethod::Radial360) {
            // A full circle needs no fan and falls through to the ordinary drawing below.
            if (fillAmount_ < 1) return DrawRadial(ctx, local, Color32::From(tint));
        } else if (fillAmount_ < 1) {
            bool horiz = fillMethod == FillMethod::Horizontal;
            float f = fillAmount_;
            if (horiz) {
                float w = local.width * f;
                // Filling from the right moves the left edge in: width 200 at 0.25 leaves 50,
                // shifted by 150.
                if (fillOrigin != 0) local.x += local.width - w;
                float uw = uv.width * f;
                if (fillOrigin != 0) uv.x += uv.width - uw;
                uv.width = uw;
                local.width = w;
                int sw = static_cast<int>(std::lround(src.w * f));
                if (fillOrigin != 0) src.x += src.w - sw;
                src.w = sw;
            } else {
                float h = local.height * f;
                // Local y runs up, so it is the top origin that has to move the rectangle's start.
                if (fillOrigin != 0) local.y += local.height - h;
                float uh = uv.height * f;
                // Bottom origin keeps the bottom of the texture (its larger v).
                if (fillOrigin == 0) uv.y += uv.height - uh;
                uv.height = uh;
                local.height = h;
                int sh = static_cast<int>(std::lround(src.h * f));
                if (fillOrigin == 0) src.y += src.h - sh;
                src.h = sh;
            }
        }
    }

    Rect dst;
    // dst is filled in just when this returns true, so the quad paths use local instead.
    bool straight = draw::AxisAligned(ctx.toScreen, local, dst);
    if (!tex) {
        if (straight)
            ctx.renderer.FillRect(dst, tint);
        else
            draw::Quad(ctx.renderer, nullptr, ctx.toScreen, local, uv, Color32::From(tint));
        return;
    }
    if (straight) {
        // Borders are kept on the upright path alone; a rotated sliced sprite is stretched as one
        // quad.
        if (type == Type::Sliced && sprite_->sliceable())
            DrawSliced(ctx.renderer, *sprite_, dst, tint);
        else
            ctx.renderer.DrawTexture(*tex, &src, dst, 0, tint);
    } else {
        draw::Quad(ctx.renderer, tex, ctx.toScreen, local, uv, Color32::From(tint));
    }
}

void Image::DrawRadial(const DrawContext& ctx, const Rect& local, Color32 c) {
    const Texture* tex = sprite_ ? sprite_->texture.get() : nullptr;
    Rect uv{0, 0, 1, 1};
    if (tex) {
        const IntRect& s = sprite_->rect;
        uv = {s.x / float(tex->width()), s.y / float(tex->height()), s.w / float(tex->width()),
              s.h / float(tex->height())};
    }
    // Angles are taken on the unit square and stretched onto the rect, so a quarter of the fill is a
    // quarter of the rect whatever its aspect.
    static const float kOrigin[4] = {270.f, 0.f, 90.f, 180.f};
    // The clamp keeps an out-of-range origin inside the table, whose angles run counter-clockwise
    // from the right.
    float start = kOrigin[std::clamp(fillOrigin, 0, 3)];
    float sweep = 360.f * fillAmount_ * (fillClockwise ? -1.f : 1.f);
    auto point = [&](float deg) {
        float a = deg * Mathf::Deg2Rad, cx = std::cos(a), cy = std::sin(a);
        // Dividing by the larger component pushes the point from the circle out to the square: 45
        // degrees gives (0.707, 0.707), which becomes (1, 1). The larger one is never zero.
        float m = std::max(std::fabs(cx), std::fabs(cy));
        float px = cx / m, py = cy / m;  // on the square's edge, -1..1
        Vec2 lp{local.x + (px + 1) * 0.5f * local.width, local.y + (py + 1) * 0.5f * local.height};
        Vec3 sp = ctx.toScreen.Apply({lp.x, lp.y});
        return Vertex{sp.x, sp.y, c, uv.x + (px + 1) * 0.5f * uv.width, uv.y + (1 - py) * 0.5f * uv.height};
    };
    std::vector<Vertex> v;
    Vec3 centre = ctx.toScreen.Apply({local.x + local.width / 2, local.y + local.height / 2});
    v.push_back({centre.x, centre.y, c, uv.x + uv.width / 2, uv.y + uv.height / 2});
    v.push_back(point(start));
    // Corners (45 + 90k degrees) strictly inside the sweep keep the outline on the rect's edge.
    float dir = sweep < 0 ? -1.f : 1.f;
    // Finds the next corner past the start in the sweep's direction. From 270 that is 225
    // clockwise and 315 counter-clockwise; a start that is itself a corner is skipped, as it is
    // already in the list.
    float first = dir > 0 ? std::floor((start - 45.f) / 90.f + 1) * 90.f + 45.f
                          : std::ceil((start - 45.f) / 90.f - 1) * 90.f + 45.f;
    // A clockwise quarter from 270 sweeps 90: corner 225 is 45 away and is added, 135 is 135 away
    // and ends the loop. The closing point is then 180.
    for (float a = first; (a - start) * dir < std::fabs(sweep); a += 90.f * dir) v.push_back(point(a));
    v.push_back(point(start + sweep));
    std::vector<int> idx;
    // Vertex 0 is the centre, shared by the whole fan; four vertices give (0, 1, 2) and (0, 2, 3).
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    ctx.renderer.DrawGeometry(tex, v, idx);
}

}  // namespace engine::ui
