#pragma once
// A frame-rate read-out in the top-left corner, averaged over half a second of real time.
#include <string>

#include "engine/core/Math.h"
#include "framework/singletons/SceneSingleton.h"

namespace TamoFramework {

class UIFps : public SceneSingleton<UIFps> {
public:
    float timerInterval = 0.5f;
    bool isShow = true;
    float leftTimer = 0;
    int frames = 0;
    float accum = 0;
    std::string textData;
    engine::Color color = engine::Color::Hex(0xFF0000);
    int fontSize = 20;
    engine::Rect posSize{0, 30, 150, 100};

    void Init() override;

protected:
    void Update() override;
};

// Whether the pointer is over an interface element (a raycast of every canvas at the pointer hits one).
struct CanvasExtensions {
    static bool IsPointerOverUIObject();
};

}  // namespace TamoFramework
