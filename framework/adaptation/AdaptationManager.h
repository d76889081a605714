#pragma once
// Watches the screen size and safe area and tells the registered adapters (canvases, cameras) when it changes.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "framework/singletons/SceneSingleton.h"

namespace TamoFramework {

enum class ResizeType { OnStart = 0, OnEnable = 1, OnScreenChange = 2 };

class AdaptationManager : public SceneSingleton<AdaptationManager> {
public:
    int defaultWidth = 720;
    int defaultHeight = 1280;
    ResizeType resizeType = ResizeType::OnScreenChange;
    float defaultRatio = 720.f / 1280.f;
    float actualRatio = 720.f / 1280.f;
    bool wideMode = false;
    engine::Vec2 screenSize;  // last size seen; (0, 0) so the first frame always refreshes
    engine::Rect safeArea;    // last safe area seen: a banner or a notch re-lays the screen as a resize does
    engine::Event<> onScreenResize;

    // Re-measures the screen and notifies the adapters.
    void Refresh();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void Update() override;

private:
    void Measure();
};

}  // namespace TamoFramework
