/*
 * Gives graphics their default hit test and two helpers for getting a local rectangle onto the
 * screen. AxisAligned yields a plain screen rectangle when the transform allows it, and Quad
 * handles the general case by mapping the four corners.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

bool Graphic::HitTest(Vec2 local) const {
    auto* rt = rectTransform();
    return rt && rt->rect().Contains(local);
}

namespace draw {

bool AxisAligned(const Affine& m, const Rect& l, Rect& out) {
    // Local y runs up and screen y down, so an upright graphic has a positive a and a negative d.
    // On failure out is left untouched.
    if (std::fabs(m.b) > 1e-5f || std::fabs(m.c) > 1e-5f || m.a <= 0 || m.d >= 0) return false;
    // The local top edge becomes the screen y: with d -2, ty 100, y 0 and height 10, the result
    // starts at 80 and is 20 high.
    out = {m.a * l.x + m.tx, m.d * (l.y + l.height) + m.ty, m.a * l.width, -m.d * l.height};
    return true;
}

void Quad(Renderer& r, const Texture* tex, const Affine& m, const Rect& l, const Rect& uv, Color32 c) {
    Vec3 p0 = m.Apply({l.x, l.y + l.height}), p1 = m.Apply({l.x + l.width, l.y + l.height});
    Vec3 p2 = m.Apply({l.x + l.width, l.y}), p3 = m.Apply({l.x, l.y});
    // uv y runs down the texture, local y up: the top edge of the rect takes uv.y.
    const Vertex v[4] = {{p0.x, p0.y, c, uv.x, uv.y},
                         {p1.x, p1.y, c, uv.x + uv.width, uv.y},
                         {p2.x, p2.y, c, uv.x + uv.width, uv.y + uv.height},
                         {p3.x, p3.y, c, uv.x, uv.y + uv.height}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    r.DrawGeometry(tex, v, idx);
}

}  // namespace draw
}  // namespace engine::ui
