/*
 * Measures the screen against the reference size and raises onScreenResize so that listeners can
 * lay themselves out again. Refresh measures before it raises the event, so a listener reads
 * current ratios and wideMode. resizeType decides whether start, enabling or a change seen in
 * Update leads to Refresh.
 */
#include "framework/adaptation/AdaptationManager.h"

#include "engine/render/Screen.h"

namespace TamoFramework {

void AdaptationManager::Measure() {
    defaultRatio = static_cast<float>(defaultWidth) / static_cast<float>(defaultHeight);
    float h = static_cast<float>(engine::Screen::height());
    actualRatio = h > 0 ? static_cast<float>(engine::Screen::width()) / h : defaultRatio;
    wideMode = actualRatio > 1.f;
}

void AdaptationManager::OnCreate() { Measure(); }

void AdaptationManager::OnStart() {
    if (resizeType == ResizeType::OnStart) Refresh();
}

void AdaptationManager::OnEnable() {
    if (resizeType == ResizeType::OnEnable) Refresh();
}

void AdaptationManager::Update() {
    if (resizeType != ResizeType::OnScreenChange) return;
    engine::Vec2 now{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    engine::Vec2 d = now - screenSize;
    // The squared distance spares a root; one pixel of change already gives 1, far above the
    // limit.
    if (d.x * d.x + d.y * d.y < 1e-10f && engine::Screen::safeArea() == safeArea) return;
    screenSize = now;
    safeArea = engine::Screen::safeArea();
    Refresh();
}

void AdaptationManager::Refresh() {
    Measure();
    onScreenResize();
}

}  // namespace TamoFramework
