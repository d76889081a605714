#pragma once
// Orthographic 2D camera looking down -z at its object's x, y. Screen points are logical pixels of
// engine::Screen, (0,0) top-left, y down; world y is up. Each enabled camera is one render pass,
// ordered by depth (higher draws later, on top).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"

namespace engine {

class SpriteRenderer;

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    // Half the visible height in world units (6.4: 100 px per unit on the 1280 px reference height).
    float orthographicSize() const { return size_; }
    void SetOrthographicSize(float s) { size_ = s > 0 ? s : size_; }
    float depth() const { return depth_; }
    void SetDepth(float d);
    CameraClearFlags clearFlags() const { return clear_; }
    void SetClearFlags(CameraClearFlags f);
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    // Bit n set: objects on layer n are drawn (and picked) by this camera.
    std::uint32_t cullingMask() const { return mask_; }
    void SetCullingMask(std::uint32_t m) { mask_ = m; }
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (mask_ >> layer) & 1u; }

    // Where the view lands on the screen, as fractions of it, (0,0) top-left: the whole screen unless set
    // to keep the view clear of a notch or a host's banner. Drawing is not clipped to it.
    Rect rect() const { return rect_; }
    void SetRect(Rect r) { rect_ = r; }
    // rect() in logical pixels.
    Rect pixelRect() const;

    // Logical pixels per world unit at the height of pixelRect().
    float pixelsPerUnit() const;
    float aspect() const;
    // z of a screen point is the distance in front of the camera, as for the world point returned.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;

    // The camera flagged main, else the enabled camera of lowest depth; null when none is enabled.
    static Camera* main();
    void SetMain(bool isMain) { isMain_ = isMain; }
    // Enabled cameras, lowest depth first.
    static std::vector<Camera*> allCameras();

    // Draws this camera's sprites now (its render pass calls this).
    void Render(Renderer& renderer);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float size_ = 6.4f;
    Rect rect_{0, 0, 1, 1};
    float depth_ = 0;
    CameraClearFlags clear_ = CameraClearFlags::SolidColor;
    Color background_ = Color::Hex(0x16213E);
    std::uint32_t mask_ = 0xFFFFFFFFu;
    bool isMain_ = false;
    RenderPassId pass_ = 0;
    struct Item {
        SpriteRenderer* sprite;
        float z;
        std::uint32_t order;  // hierarchy order
    };
    std::vector<Item> items_;  // reused every frame
};

// Hierarchy order of active objects (depth first, siblings in order) for ties in drawing and picking:
// refresh once, then look up many. An object missing from the numbering triggers one refresh;
// inactive objects give UINT32_MAX.
void RefreshHierarchyOrder();
std::uint32_t HierarchyOrder(const GameObject* go);

}  // namespace engine
