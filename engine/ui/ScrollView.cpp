/*
 * Moves a content rect within a viewport by dragging, inertia and springs, and keeps rows for only
 * the visible part of a list. ContentBounds and ViewBounds measure both rects in viewport space,
 * and CalculateOffset turns them into the shift that closes a gap at an edge. Drags, Step,
 * SetNormalized and ScrollToIndex all move the content through SetContentAnchored, which updates
 * the rows and then raises onValueChanged. With inertia on, Step measures velocity_ during a drag
 * and spends it after release. List scrolling relies on the cached count_ and content height, so
 * RefreshNow must run after the count changes.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Pulling past an edge moves the content less and less: never more than the view's size.
float RubberDelta(float over, float viewSize) {
    // A pull of 100 in a view of 400 gives (1 - 1 / 1.1375) * 400, about 48. The result has the
    // sign of `over`.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.f : 1.f);
}

// A critically damped spring step: `exp` approximates e^-x with a polynomial, so a long frame
// still settles instead of blowing up. `velocity` carries the motion between calls, and dt must be
// above zero because of the division below.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime, x = omega * dt;
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    if ((target - current > 0) == (out > target)) {  // no overshoot
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

float& Axis(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollView::viewport() const {
    if (auto* v = viewport_.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

// Without a viewport rect this is an empty box at the origin.
ScrollView::Bounds ScrollView::ViewBounds() const {
    auto* vp = viewport();
    Rect r = vp ? vp->rect() : Rect{};
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollView::Bounds ScrollView::ContentBounds() const {
    auto* c = content_.get();
    auto* vp = viewport();
    if (!c || !vp) return ViewBounds();
    // The corners are only right once the layout has caught up with the parent's current size.
    c->EnsureLayout();
    Vec3 w[4];
    c->GetWorldCorners(w);
    Affine inv = vp->worldMatrix().Inverse();
    Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (auto& p : w) {
        Vec3 l = inv.Apply(p);
        b.min = {std::min(b.min.x, l.x), std::min(b.min.y, l.y)};
        b.max = {std::max(b.max.x, l.x), std::max(b.max.y, l.y)};
    }
    // Content smaller than the view behaves as if it filled it, around its pivot.
    Bounds v = ViewBounds();
    const Vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        // With a view 400 tall, content 100 tall and pivot y 1, the excess of 300 all goes below:
        // the top edge stays and the bottom drops by 300.
        float excess = (Axis(v.max, a) - Axis(v.min, a)) - (Axis(b.max, a) - Axis(b.min, a));
        if (excess > 0) {
            Axis(b.min, a) -= excess * Axis(pivot, a);
            Axis(b.max, a) += excess * (1 - Axis(pivot, a));
        }
    }
    return b;
}

// Returns what must be added to the content's position, after moving it by `delta`, so that it
// covers the view again; zero when it already does. With a view from -400 to 0 and content from
// -1000 to 0, a delta of -50 leaves the top at -50 and gives +50. ContentBounds pads small content
// to the view's size, so two opposite edges do not both show a gap.
Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
    Vec2 off;
    if (movementType == MovementType::Unrestricted) return off;
    Bounds c = ContentBounds(), v = ViewBounds();
    if (horizontal) {
        float mn = c.min.x + delta.x, mx = c.max.x + delta.x;
        if (mn > v.min.x)
            off.x = v.min.x - mn;
        else if (mx < v.max.x)
            off.x = v.max.x - mx;
    }
    if (vertical) {
        float mn = c.min.y + delta.y, mx = c.max.y + delta.y;
        if (mx < v.max.y)
            off.y = v.max.y - mx;
        else if (mn > v.min.y)
            off.y = v.min.y - mn;
    }
    return off;
}

void ScrollView::SetContentAnchored(Vec2 p) {
    auto* c = content_.get();
    if (!c) return;
    // A locked axis keeps its current position whatever the caller passed.
    if (!horizontal) p.x = c->anchoredPosition().x;
    if (!vertical) p.y = c->anchoredPosition().y;
    if (p == c->anchoredPosition()) return;
    c->SetAnchoredPosition(p);
    // Rows are updated before the event, so listeners find the visible rows already in place.
    if (hasList_) UpdateRows(false);
    onValueChanged({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

float ScrollView::horizontalNormalizedPosition() const {
    Bounds c = ContentBounds(), v = ViewBounds();
    float range = (c.max.x - c.min.x) - (v.max.x - v.min.x);
    // With no range to scroll, the answer only tells whether the content has been pulled to the
    // left of the view.
    if (range <= 0) return v.min.x > c.min.x ? 1.f : 0.f;
    // Content 1000 wide in a view of 400 has a range of 600; with 150 hidden on the left this is
    // 0.25.
    return (v.min.x - c.min.x) / range;
}

float ScrollView::verticalNormalizedPosition() const {
    Bounds c = ContentBounds(), v = ViewBounds();
    float range = (c.max.y - c.min.y) - (v.max.y - v.min.y);
    if (range <= 0) return v.min.y > c.min.y ? 1.f : 0.f;
    return (v.min.y - c.min.y) / range;
}

void ScrollView::SetNormalized(int axis, float value) {
    auto* c = content_.get();
    if (!c) return;
    Bounds cb = ContentBounds(), vb = ViewBounds();
    float range = (Axis(cb.max, axis) - Axis(cb.min, axis)) - (Axis(vb.max, axis) - Axis(vb.min, axis));
    // The inverse of the getters: with the view's minimum at 0, a range of 600 and value 0.25, the
    // content's minimum goes to -150. The value is not clamped, so one outside 0..1 places the
    // content past an edge.
    float newMin = Axis(vb.min, axis) - value * range;
    Vec2 p = c->anchoredPosition();
    float d = newMin - Axis(cb.min, axis);
    if (std::fabs(d) < 0.01f) return;
    Axis(p, axis) += d;
    bool h = horizontal, v = vertical;
    horizontal = vertical = true;  // positioning by code works on either axis
    SetContentAnchored(p);
    horizontal = h, vertical = v;
}

void ScrollView::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollView::OnBeginDrag(PointerEventData& e) {
    auto* vp = viewport();
    if (!vp || !content_ || !isActiveAndEnabled()) return;
    // From the press point: the content follows the pointer exactly, threshold included.
    if (!RectTransform::ScreenPointToLocalPointInRectangle(*vp, e.pressPosition, cursorStart_)) return;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& e) {
    auto* vp = viewport();
    if (!dragging_ || !vp || !content_) return;
    Vec2 cursor;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(*vp, e.position, cursor)) return;
    // Measured from the start of the drag rather than added up per event, so movement held back at
    // an edge is not lost when the pointer returns.
    Vec2 pos = contentStart_ + (cursor - cursorStart_);
    Vec2 off = CalculateOffset(pos - content_->anchoredPosition());
    // This puts the content exactly at the edge. Elastic then gives back a damped part of the
    // overshoot: an offset of 100 in a view of 400 leaves it about 48 past the edge.
    pos += off;
    if (movementType == MovementType::Elastic) {
        Bounds v = ViewBounds();
        if (off.x != 0) pos.x -= RubberDelta(off.x, v.max.x - v.min.x);
        if (off.y != 0) pos.y -= RubberDelta(off.y, v.max.y - v.min.y);
    }
    SetContentAnchored(pos);
}

// The velocity is kept, and the next Step coasts on it.
void ScrollView::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollView::OnDisable() { dragging_ = false; }

void ScrollView::LateUpdate() {
    // Refreshing first lets Step work with the new content height.
    if (refreshPending_) RefreshNow();
    Step(Time::unscaledDeltaTime());
}

void ScrollView::Step(float dt) {
    auto* c = content_.get();
    if (!c || dt <= 0) return;
    Vec2 off = CalculateOffset({});
    if (!dragging_ && (!(off == Vec2{}) || !(velocity_ == Vec2{}))) {
        Vec2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if ((a == 0 && !horizontal) || (a == 1 && !vertical)) {
                Axis(velocity_, a) = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && Axis(off, a) != 0) {
                float speed = Axis(velocity_, a);
                // The target is the edge itself, as the offset is the distance still missing. The
                // speed carries over from the drag or the coasting, so the spring takes up the
                // motion without a jump.
                Axis(pos, a) = SmoothDamp(Axis(pos, a), Axis(pos, a) + Axis(off, a), speed, elasticity, dt);
                Axis(velocity_, a) = std::fabs(speed) < 1 ? 0.f : speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: 0.135
                // over half a second leaves about 0.37 of the speed. Speeds below 1 unit a second
                // are cut to zero, or the decay would go on for long after the motion stops being
                // visible.
                Axis(velocity_, a) *= std::pow(decelerationRate, dt);
                if (std::fabs(Axis(velocity_, a)) < 1) Axis(velocity_, a) = 0;
                Axis(pos, a) += Axis(velocity_, a) * dt;
            } else {
                Axis(velocity_, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
        SetContentAnchored(pos);
    }
    if (dragging_ && inertia) {
        Vec2 now = c->anchoredPosition();
        Vec2 v = (now - prevPosition_) / dt;
        // Blends towards the measured speed so that one uneven frame does not decide the throw. At
        // 60 frames a second the weight is 1/6: a content move of 10 units reads as 600 a second
        // and lifts a velocity of 0 to 100.
        velocity_ = velocity_ + (v - velocity_) * std::min(1.f, dt * 10);
    }
    // Updated on steps without a drag too, so the first step of a drag does not count older
    // movement.
    prevPosition_ = c->anchoredPosition();
}

// --- virtual list ---

void ScrollView::SetVirtualList(ListSetup setup) {
    // Rows already shown or spare are kept and refilled by the new setup; its createItem is called
    // only when no spare is left.
    list_ = std::move(setup);
    hasList_ = true;
    if (auto* c = content_.get()) {
        // Rows stack down from the content's top edge, which sits at the view's top.
        c->SetAnchors({0, 1}, {1, 1});
        c->SetPivot({0.5f, 1});
        c->SetSizeDelta({0, c->sizeDelta().y});  // exactly the view's width
        c->SetAnchoredPosition({0, 0});
    }
    RefreshNow();
}

void ScrollView::RefreshNow() {
    refreshPending_ = false;
    if (!hasList_ || !content_) return;
    count_ = list_.itemCount ? std::max(0, list_.itemCount()) : 0;
    float stride = list_.itemHeight + list_.spacing;
    // Spacing lies between rows only, so one is taken off: 10 rows of 100 with spacing 10 and
    // paddings of 20 give 40 + 1100 - 10 = 1130.
    float h = list_.paddingTop + list_.paddingBottom + (count_ > 0 ? count_ * stride - list_.spacing : 0.f);
    content_->SetSizeDelta({content_->sizeDelta().x, h});
    // A shorter list may leave the view past its end: pull the content back in.
    if (movementType != MovementType::Unrestricted) {
        Vec2 off = CalculateOffset({});
        // Set directly, so this correction raises no onValueChanged; the rows are updated below
        // anyway.
        if (off.y != 0) content_->SetAnchoredPosition(content_->anchoredPosition() + Vec2{0, off.y});
    }
    UpdateRows(true);
}

void ScrollView::ScrollToIndex(int index) {
    if (!hasList_ || !content_) return;
    velocity_ = {};
    float stride = list_.itemHeight + list_.spacing;
    // The inner max keeps the bounds in order for an empty list, where count_ - 1 is -1.
    index = std::clamp(index, 0, std::max(0, count_ - 1));
    Bounds v = ViewBounds();
    float maxScroll = std::max(0.f, content_->size().y - (v.max.y - v.min.y));
    // With the top anchor and pivot, the anchored y is the distance scrolled down. For a height of
    // 1130 and a view of 400 the limit is 730: with padding 20 and stride 110, row 5 goes to 570,
    // while row 9 would need 1010 and stops at 730.
    float y = std::clamp(list_.paddingTop + index * stride, 0.f, maxScroll);
    bool vert = vertical;
    vertical = true;
    SetContentAnchored({content_->anchoredPosition().x, y});
    vertical = vert;
    UpdateRows(false);
}

void ScrollView::UpdateRows(bool refill) {
    auto* c = content_.get();
    auto* vp = viewport();
    if (!c || !vp) return;
    float stride = list_.itemHeight + list_.spacing;
    // Distance from the content's top edge down to the view's top and bottom edges.
    Bounds cb = ContentBounds(), vb = ViewBounds();
    float top = c->size().y > 0 ? (cb.max.y - vb.max.y) : 0.f;
    float bottom = top + (vb.max.y - vb.min.y);
    // An empty range: without rows the loops below recycle everything and show nothing.
    int first = 0, last = -1;
    if (count_ > 0 && stride > 0) {
        // Scrolled by 250 in a view of 400, with padding 20 and stride 110, the range is floor(230
        // / 110) = 2 to floor(630 / 110) = 5. Clamping covers the paddings and content pulled past
        // an edge.
        first = std::clamp(static_cast<int>(std::floor((top - list_.paddingTop) / stride)), 0, count_ - 1);
        last = std::clamp(static_cast<int>(std::floor((bottom - list_.paddingTop) / stride)), 0, count_ - 1);
    }
    // Rows that left the view (or a destroyed row) go back to the spares.
    for (auto it = shown_.begin(); it != shown_.end();) {
        GameObject* go = it->second.get();
        if (go && it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        if (go) {
            go->SetActive(false);
            spare_.push_back(go);
        }
        it = shown_.erase(it);
    }
    for (int i = first; i <= last; ++i) {
        auto found = shown_.find(i);
        bool fresh = found == shown_.end();
        GameObject* go = nullptr;
        if (!fresh) {
            go = found->second.get();
        } else {
            // A spare may have been destroyed meanwhile, so empty references are dropped until a
            // live one turns up.
            while (!spare_.empty() && !go) {
                go = spare_.back().get();
                spare_.pop_back();
            }
            if (!go && list_.createItem) go = list_.createItem(c);
            // A row that could not be made is not recorded, so the next update tries it again.
            if (!go) continue;
            go->SetActive(true);
            shown_[i] = go;
        }
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform()); rt && fresh) {
            rt->SetAnchors({0, 1}, {1, 1});
            rt->SetPivot({0.5f, 1});
            rt->SetSizeDelta({0, list_.itemHeight});
            rt->SetAnchoredPosition({0, -(list_.paddingTop + i * stride)});
        }
        // Scrolling fills only rows that just took on an index; a refresh fills them all.
        if ((fresh || refill) && list_.updateItem) list_.updateItem(i, go);
    }
}

}  // namespace engine::ui
