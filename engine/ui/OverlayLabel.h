#pragma once
// Immediate-mode text for overlays (frame counters, debug read-outs): call Draw every frame the text
// should show; it is drawn above every canvas at the end of that frame. Composed textures are kept per
// distinct label, so an unchanged read-out costs one copy a frame.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class OverlayLabel {
public:
    // `position` is the top-left corner in logical screen pixels.
    static void Draw(const std::string& text, Vec2 position, int pixelSize = 24, Color color = Color::white());
    // Labels queued for the coming render (tests).
    static int pending();
    // Drops queued labels and cached textures (world reset).
    static void Reset();
};

}  // namespace engine::ui
