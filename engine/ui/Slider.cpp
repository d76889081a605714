/*
 * Holds a value within a range and shows it by moving the anchors of the fill and handle. Pointer
 * input becomes a fraction of the bar, then a value, and ends in Set like the other value changes.
 * Set lays out before it notifies, and does neither when the value stays the same.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = std::max(min, max);
    Set(value_, true);
    // Needed even when the value stays: 5 is halfway in 0..10 but a quarter of the way in 0..20,
    // and Set returns early.
    UpdateVisuals();
}

bool Slider::Set(float v, bool notify) {
    v = Mathf::Clamp(v, min_, max_);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return false;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged(v);
    return true;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }
void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(min_, max_, Mathf::Clamp01(t))); }

void Slider::SetFillRect(RectTransform* rt) {
    fill_ = rt;
    UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* rt) {
    handle_ = rt;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (auto* f = fill_.get()) {
        // Zero size delta makes the fill match its anchors, so t = 0.25 covers the left quarter.
        f->SetAnchors({0, 0}, {t, 1});
        f->SetSizeDelta({0, 0});
        f->SetAnchoredPosition({0, 0});
    }
    if (auto* h = handle_.get()) {
        h->SetAnchors({t, 0}, {t, 1});
        h->SetAnchoredPosition({0, 0});
    }
}

void Slider::FromPointer(Vec2 screen) {
    // The bar is the handle's (or the fill's) parent area, else the slider itself.
    RectTransform* area = nullptr;
    if (auto* h = handle_.get()) area = dynamic_cast<RectTransform*>(h->parent());
    if (!area)
        if (auto* f = fill_.get()) area = dynamic_cast<RectTransform*>(f->parent());
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    Vec2 local;
    if (!area || !RectTransform::ScreenPointToLocalPointInRectangle(*area, screen, local)) return;
    Rect r = area->rect();
    if (r.width <= 0) return;
    // r.x is the left edge relative to the pivot: for a width of 200 and a centred pivot, local x
    // -50 gives (-50 + 100) / 200 = 0.25.
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

}  // namespace engine::ui
