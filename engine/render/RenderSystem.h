#pragma once
// The render phase of the frame loop: clear, then every pass in order of its sort key, then present.
// Each enabled Camera is a pass at key `depth * kCameraKeySpan` drawing its SpriteRenderers; other
// modules (UI canvases, overlays) register their own passes. Keys in [k, k + kCameraKeySpan) after a
// camera's key belong "to" that camera (camera-space canvases); overlays start at kOverlayKey.
// Equal keys draw in registration order.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

using RenderPassId = int;

class RenderSystem {
public:
    static constexpr double kCameraKeySpan = 1000.0;
    static constexpr double kOverlayKey = 1.0e9;

    // Takes over drawing with `renderer` (null: the null backend). Hooks the render phase on first use.
    // The logical size follows engine::Screen.
    static void Install(std::unique_ptr<Renderer> renderer);
    // The current backend; never null (the null backend until one is installed).
    static Renderer& renderer();
    // Drops the backend (before SDL shuts down); the null backend takes its place.
    static void Shutdown();

    using PassFn = std::function<void(Renderer&)>;
    static RenderPassId AddPass(double sortKey, PassFn draw);
    static void RemovePass(RenderPassId id);
    static void SetPassKey(RenderPassId id, double sortKey);
    // A pass that fills the whole frame first (a camera clearing to a colour) spares the frame's own
    // clear when it is the first pass.
    static void SetPassClearsFrame(RenderPassId id, bool clears);

    // Colour the frame is cleared to before the first pass (cameras may clear again).
    static Color clearColor();
    static void SetClearColor(Color c);

    // Draws one frame now (the render phase calls this; tests and screenshots may too).
    static void RenderFrame();
    // Whether the render phase presents frames; off lets a caller step the loop without drawing.
    static void SetEnabled(bool enabled);
    static int framesRendered();

    // PNG of the current frame, drawn afresh; false (and a log line) on failure. The null backend is
    // replaced by an offscreen one first, so headless scripts can ask for frames.
    [[nodiscard]] static bool SaveScreenshot(const std::string& path);
};

}  // namespace engine
