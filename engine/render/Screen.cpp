#include "engine/render/Screen.h"

#include "engine/core/Reset.h"

namespace engine {

void Screen::Set(int width, int height, float dpi, Rect safeArea) {
    width_ = width;
    height_ = height;
    dpi_ = dpi;
    safeArea_ = safeArea.width > 0 && safeArea.height > 0
                    ? safeArea
                    : Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    changed();
}

void Screen::SetSafeArea(Rect safeArea) { Set(width_, height_, dpi_, safeArea); }

}  // namespace engine

namespace {
// Each test (and each fresh world) starts on the reference screen.
const engine::ResetHook resetHook{[] { engine::Screen::Reset(); }};
}  // namespace
