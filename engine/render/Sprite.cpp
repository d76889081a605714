/*
 * Makes sprites that cover a whole texture, and draws bordered ones by cutting source and
 * destination into a 3 by 3 grid. Four cut positions per axis define both grids, and the flat
 * fills and the texture copies share them, so their edges coincide. A sprite without borders takes
 * one stretched copy instead.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<const Sprite> Sprite::FromTexture(std::string name, std::shared_ptr<Texture> texture,
                                                  float pixelsPerUnit, Vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    // Read before the move below empties `texture`, which must not be null.
    s->rect = {0, 0, texture->width(), texture->height()};
    s->texture = std::move(texture);
    s->pixelsPerUnit = pixelsPerUnit;
    s->pivot = pivot;
    return s;
}

void DrawSliced(Renderer& r, const Sprite& s, const Rect& dst, Color tint) {
    if (!s.texture) return;
    if (!s.sliceable()) {
        r.DrawTexture(*s.texture, &s.rect, dst, 0, tint);
        return;
    }
    // Source columns/rows in texture pixels (top-down), destination ones in logical pixels.
    float l = static_cast<float>(s.borderLeft), rt = static_cast<float>(s.borderRight);
    float t = static_cast<float>(s.borderTop), b = static_cast<float>(s.borderBottom);
    // Borders of 24 + 24 on a 24 wide `dst` give fx 0.5: each draws 12 wide and the middle column
    // is empty. The inner max keeps an axis without borders from dividing by zero.
    float fx = std::min(1.f, dst.width / std::max(1.f, l + rt)), fy = std::min(1.f, dst.height / std::max(1.f, t + b));
    float dl = l * fx, dr = rt * fx, dt = t * fy, db = b * fy;
    int sx[4] = {s.rect.x, s.rect.x + s.borderLeft, s.rect.x + s.rect.w - s.borderRight, s.rect.x + s.rect.w};
    int sy[4] = {s.rect.y, s.rect.y + s.borderTop, s.rect.y + s.rect.h - s.borderBottom, s.rect.y + s.rect.h};
    float dx[4] = {dst.x, dst.x + dl, dst.x + dst.width - dr, dst.x + dst.width};
    float dy[4] = {dst.y, dst.y + dt, dst.y + dst.height - db, dst.y + dst.height};
    // Snapped once here, so neighbouring slices neither gap nor overlap (a translucent seam).
    for (float& v : dx) v = std::round(v);
    for (float& v : dy) v = std::round(v);
    const bool corners = s.borderLeft || s.borderRight;  // else the rims are the corners
    if (s.flat) {
        const Color fill{s.flat->r * tint.r, s.flat->g * tint.g, s.flat->b * tint.b, s.flat->a * tint.a};
        auto span = [&](float x0, float y0, float x1, float y1) {
            if (x1 > x0 && y1 > y0) r.FillRect({x0, y0, x1 - x0, y1 - y0}, fill);
        };
        span(dx[0], dy[1], dx[3], dy[2]);  // the middle band
        if (corners) {  // and between the corners above it and below it
            span(dx[1], dy[0], dx[2], dy[1]);
            span(dx[1], dy[2], dx[2], dy[3]);
        }
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            IntRect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // A zero border leaves an empty source strip, and a `dst` no larger than its borders
            // an empty middle.
            if (src.w <= 0 || src.h <= 0 || d.width <= 0 || d.height <= 0) continue;
            // For a flat sprite the middle row is already filled, as is the middle column unless
            // there are no side borders: that column is then the whole rim and comes from the
            // texture.
            if (!s.flat || (j != 1 && (i != 1 || !corners))) r.DrawTexture(*s.texture, &src, d, 0, tint);
        }
}

}  // namespace engine
