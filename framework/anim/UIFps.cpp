/*
 * Sums the rate of each frame and, when the interval has run out, turns the sum into a text and a
 * colour that are drawn every frame until the next result.
 */
#include "framework/anim/UIFps.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/OverlayLabel.h"

namespace TamoFramework {

void UIFps::Init() {
    leftTimer = timerInterval;
    color = engine::Color::Hex(0xFF0000);
    fontSize = 20;
    posSize = {0, 30, 150, 100};
}

void UIFps::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    // A frame without elapsed time would divide by zero below, so it is not counted.
    if (dt > 0) {
        ++frames;
        leftTimer -= dt;
        // This averages rates, not times: frames of 0.01 s and 0.04 s give (100 + 25) / 2 = 62.5,
        // though two frames in 0.05 s is 40.
        accum += 1 / dt;
        if (leftTimer <= 0) {
            const float average = accum / static_cast<float>(frames);
            textData = fmt::format("FPS:{:.2f}", average);
            color = average < 20 ? engine::Color::Hex(0xFF0000)
                                 : average < 25 ? engine::Color::Hex(0xFFFF00) : engine::Color::Hex(0x00FF00);
            frames = 0;
            accum = 0;
            leftTimer = timerInterval;
        }
    }
    if (isShow && !textData.empty()) engine::ui::OverlayLabel::Draw(textData, {posSize.x, posSize.y}, fontSize, color);
}

bool CanvasExtensions::IsPointerOverUIObject() { return engine::ui::EventSystem::IsPointerOverUIObject(); }

}  // namespace TamoFramework
