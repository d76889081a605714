#include "engine/render/Screen.h"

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

#include "engine/core/World.h"

namespace {
// Each test (and each fresh world) starts on the reference screen.
[[maybe_unused]] const bool resetRegistered = (engine::World::OnReset([] { engine::Screen::Reset(); }), true);
}  // namespace
