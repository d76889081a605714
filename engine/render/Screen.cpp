/*
 * Each setter stores its own part of the static state and ends in Set, which rebuilds the safe
 * area before it fires changed.
 */
#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/Reset.h"

namespace engine {

void Screen::Set(int width, int height, float dpi, Rect safeArea) {
    width_ = width;
    height_ = height;
    dpi_ = dpi;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The tighter axis decides: 1440 x 1280 gives min(2, 1) = 1, so a 40-pixel inset stays 40.
    const float scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    const float top = insetTop_ * scale, bottom = insetBottom_ * scale;
    safeArea_ = safeArea.width > 0 && safeArea.height > 0 ? safeArea : Rect{0, top, w, std::max(0.f, h - top - bottom)};
    // Measured from the screen's edge, so the cover overlaps a bottom inset instead of adding to
    // it: height 1280, inset 30 and cover 100 end the area at 1180.
    safeArea_.height = std::max(0.f, std::min(safeArea_.height, h - coveredBottom_ - safeArea_.y));
    changed();
}

void Screen::SimulateInsets(float top, float bottom) {
    insetTop_ = top;
    insetBottom_ = bottom;
    Set(width_, height_, dpi_);
}

void Screen::SetCoveredBottom(float pixels) {
    coveredBottom_ = std::max(0.f, pixels);
    Set(width_, height_, dpi_);
}

void Screen::Reset() {
    // Zeroed first, because Set reads all three.
    insetTop_ = insetBottom_ = coveredBottom_ = 0;
    Set(kReferenceWidth, kReferenceHeight);
}

void Screen::SetSafeArea(Rect safeArea) { Set(width_, height_, dpi_, safeArea); }

}  // namespace engine

namespace {
// Each test (and each fresh world) starts on the reference screen.
const engine::ResetHook resetHook{[] { engine::Screen::Reset(); }};
}  // namespace
