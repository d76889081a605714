/*
 * Derives a rect's size and local position from its parent's rect, the anchors, the pivot and the
 * size delta. Setters change an input and call Apply, which caches the size and the anchor
 * reference point and passes size or pivot changes on to the children. The version number rises
 * with those changes, which lets EnsureLayout spot a layout computed against an older parent
 * state. Code that places the rect against the cached reference point has to bring the layout up
 * to date first.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return {};
}

// The origin is the pivot: a 100 by 40 rect with pivot (0.5, 0.5) starts at (-50, -20).
Rect RectTransform::rect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }

void RectTransform::Apply(bool sizeMayChange, bool keepLocal) {
    const auto* pr = dynamic_cast<const RectTransform*>(parent());
    Rect p = pr ? pr->rect() : Rect{};
    appliedParent_ = parent();
    appliedParentVersion_ = pr ? pr->version_ : 0;

    // Taken before ref_ changes, so that SetAnchored can put the same offset back against the new
    // reference point.
    Vec2 anchored = anchoredPosition();
    // The anchors' share of the parent plus the delta: a parent 800 wide with anchors 0 and 1 and
    // a delta of -40 gives 760. Coinciding anchors leave the delta alone.
    Vec2 size{p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
              p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    // The pivot sits at its own fraction between the two anchors, so stretched rects grow around it.
    ref_ = {p.x + p.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
            p.y + p.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
    if (!keepLocal) SetAnchored(anchored);

    // A pivot change moves the rect's origin even when the size stays equal, so the caller can
    // force the update of the children.
    if (sizeMayChange || !(size == size_)) {
        size_ = size;
        ++version_;
        // Children pass false, so the recursion stops at a child whose own size does not change.
        for (Transform* k : children())
            if (auto* rk = dynamic_cast<RectTransform*>(k)) rk->Apply(false);
    }
}

void RectTransform::SetAnchored(Vec2 anchored) {
    Vec3 lp = localPosition();
    Vec3 next{ref_.x + anchored.x, ref_.y + anchored.y, lp.z};
    if (!(next == lp)) SetLocalPosition(next);
}

void RectTransform::EnsureLayout() {
    const auto* pr = dynamic_cast<const RectTransform*>(parent());
    // The version catches a parent that changed since the last Apply, the pointer a parent that
    // was replaced.
    if (appliedParent_ != parent() || appliedParentVersion_ != (pr ? pr->version_ : 0)) Apply(false);
}

// A new parent keeps the local position (SetParent already adjusted it when the world position stays);
// the anchored position is re-read against the new parent.
void RectTransform::OnParentChanged() { Apply(false, true); }

void RectTransform::SetAnchorMin(Vec2 v) {
    anchorMin_ = v;
    Apply(false);
}
void RectTransform::SetAnchorMax(Vec2 v) {
    anchorMax_ = v;
    Apply(false);
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Apply(false);
}
void RectTransform::SetPivot(Vec2 v) {
    pivot_ = v;
    Apply(true);  // children are placed relative to the pivot
}
void RectTransform::SetSizeDelta(Vec2 v) {
    sizeDelta_ = v;
    Apply(false);
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    EnsureLayout();
    SetAnchored(v);
}
void RectTransform::SetAnchoredPosition3D(Vec3 v) {
    EnsureLayout();
    Vec3 lp = localPosition();
    // Depth goes first because SetAnchored re-reads the local position and carries its z over.
    if (lp.z != v.z) SetLocalPosition({lp.x, lp.y, v.z});
    SetAnchored(v.xy());
}

Vec2 RectTransform::offsetMin() const {
    Vec2 ap = anchoredPosition();
    return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}
Vec2 RectTransform::offsetMax() const {
    Vec2 ap = anchoredPosition();
    return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}
void RectTransform::SetOffsetMin(Vec2 v) {
    EnsureLayout();
    Vec2 d = v - offsetMin();
    // Shifts the position by just enough to hold the opposite corner still. With position 0, delta
    // 100 and pivot 0.5, moving the minimum from -50 to -30 gives position 10 and delta 80, and
    // the maximum stays 50.
    Vec2 ap = anchoredPosition() + Vec2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
    sizeDelta_ -= d;
    SetAnchored(ap);
    Apply(false);
}
void RectTransform::SetOffsetMax(Vec2 v) {
    EnsureLayout();
    Vec2 d = v - offsetMax();
    // The mirror case: growing by d moves the pivot by its own fraction of d, which leaves the
    // minimum in place.
    Vec2 ap = anchoredPosition() + Vec2{d.x * pivot_.x, d.y * pivot_.y};
    sizeDelta_ += d;
    SetAnchored(ap);
    Apply(false);
}

void RectTransform::StretchToParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    Apply(false);
    // Must follow Apply, which keeps the old offset; zeroing it now uses the stretched reference
    // point.
    SetAnchored({0, 0});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // Solves Apply's size formula for the delta: a parent 800 wide, anchors 0.25 and 0.75 and a
    // wanted size of 300 give -100. An axis other than 0 counts as vertical.
    Rect p = ParentRect();
    if (axis == 0)
        sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
    Apply(false);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Rect r = rect();
    const Affine& m = worldMatrix();
    // Corners run bottom-left, top-left, top-right, bottom-right in local terms.
    out[0] = m.Apply({r.x, r.y, 0});
    out[1] = m.Apply({r.x, r.y + r.height, 0});
    out[2] = m.Apply({r.x + r.width, r.y + r.height, 0});
    out[3] = m.Apply({r.x + r.width, r.y, 0});
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

// On false, local is left as it was, so callers must check the result before reading it.
bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screenPoint, Vec2& local) {
    Canvas* c = rt.canvas();
    if (!c) return false;
    Vec3 world;
    if (!c->ScreenToWorld(screenPoint, world)) return false;
    Vec3 l = rt.worldMatrix().Inverse().Apply(world);
    local = {l.x, l.y};
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screenPoint) {
    Vec2 local;
    return ScreenPointToLocalPointInRectangle(rt, screenPoint, local) && rt.rect().Contains(local);
}

Rect RectTransform::GetScreenRect() const {
    Canvas* c = canvas();
    if (!c) return {};
    Vec3 w[4];
    GetWorldCorners(w);
    // Inverted bounds, so the first corner replaces all four. The result encloses the corners,
    // which makes it larger than the rect itself when that is rotated.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec3& p : w) {
        Vec2 s = c->WorldToScreen(p);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::WorldToScreenPoint(Vec3 world) const {
    Canvas* c = canvas();
    // Without a canvas the world x and y pass through unchanged.
    return c ? c->WorldToScreen(world) : Vec2{world.x, world.y};
}

}  // namespace engine::ui
