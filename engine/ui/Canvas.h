#pragma once
// The root of a tree of UI elements. Screen-space overlay canvases draw above every camera in order of
// their sorting order; camera-space canvases lie in front of their camera at the plane distance and
// draw within that camera's pass, so sprites of later cameras cover them. A canvas nested under another
// is drawn by the outer one unless it overrides sorting.
//
// World space of an overlay canvas is logical screen pixels with y up; a camera canvas lives in the
// camera's world units.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace engine::ui {

class RectTransform;
class Graphic;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
public:
    RenderMode renderMode() const { return mode_; }
    void SetRenderMode(RenderMode m);
    // The camera of a camera-space canvas; without one it behaves as an overlay.
    Camera* worldCamera() const { return camera_.get(); }
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    // A nested canvas draws in its own pass (by its own sorting order) only when it overrides sorting.
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v);

    // Canvas units per logical pixel divisor: 2 means every unit covers two pixels. Set by CanvasScaler.
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float s);

    bool isRootCanvas() const;
    // The outermost enabled canvas this one lies in (itself when it is a root).
    const Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // Screen points are logical pixels, (0,0) top-left, y down.
    [[nodiscard]] bool ScreenToWorld(Vec2 screen, Vec3& world) const;
    Vec2 WorldToScreen(Vec3 world) const;
    // World space to screen pixels (an affine map: cameras are orthographic).
    Affine worldToScreen() const;

    // Re-derives the root rectangle from the screen and the scale (the screen size and cameras may change).
    void RefreshRoot();
    // Draws the tree (the render pass calls this).
    void Draw(Renderer& r);
    // Graphics under the screen point that take hits, top-most first (appended to `hits`).
    void Raycast(Vec2 screen, std::vector<Graphic*>& hits);

    // Canvases that draw a pass of their own, top-most (last drawn) first.
    static std::vector<Canvas*> ByDrawOrderTopFirst();
    // The pass key this canvas draws at.
    double sortKey() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // A camera canvas follows its camera's view, which adapters change during the frame's updates.
    void LateUpdate() override { RefreshRoot(); }

private:
    void UpdatePass();
    bool drawsOwnPass() const;

    RenderMode mode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> camera_;
    float planeDistance_ = 100.f;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.f;
    RenderPassId pass_ = 0;
};

}  // namespace engine::ui
