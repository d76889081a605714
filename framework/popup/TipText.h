#pragma once
// The in-app toast: fades in while rising, holds, fades out, on unscaled time (it runs while the game is
// stopped).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Tween.h"

namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace TamoFramework {

class TipText : public engine::Component {
public:
    engine::Ref<engine::ui::Text> tipText;
    engine::Ref<engine::ui::CanvasGroup> group;

    void Show(const std::string& text);

private:
    engine::Tween _sequence;
};

}  // namespace TamoFramework
