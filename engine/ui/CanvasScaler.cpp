/*
 * Turns a screen size into one UI scale factor and has the canvas on the same object refresh after
 * a setting changes. The setters store their value and then call Changed, while ScaleFactorFor
 * just reads the stored settings.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

float CanvasScaler::ScaleFactorFor(float w, float h) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return constant_;
    // A zero or negative side would divide by zero or break the logarithms below, so the scale
    // falls back to 1.
    if (reference_.x <= 0 || reference_.y <= 0 || w <= 0 || h <= 0) return 1.f;
    float sx = w / reference_.x, sy = h / reference_.y;
    switch (match_) {
        // With sx 2 and sy 1, Expand gives 1 and Shrink gives 2.
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blend in log space so that a half-way match between 2x and 0.5x gives 1x, not 1.25x.
            float m = Mathf::Clamp01(matchWidthOrHeight_);
            return std::exp2(Mathf::Lerp(std::log2(sx), std::log2(sy), m));
        }
    }
}

void CanvasScaler::Changed() {
    if (auto* c = gameObject()->GetComponent<Canvas>()) c->RefreshRoot();
}

void CanvasScaler::SetUiScaleMode(ScaleMode m) {
    mode_ = m;
    Changed();
}
void CanvasScaler::SetReferenceResolution(Vec2 r) {
    reference_ = r;
    Changed();
}
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode m) {
    match_ = m;
    Changed();
}
void CanvasScaler::SetMatchWidthOrHeight(float m) {
    matchWidthOrHeight_ = m;
    Changed();
}
void CanvasScaler::SetConstantScaleFactor(float s) {
    constant_ = s;
    Changed();
}

}  // namespace engine::ui
