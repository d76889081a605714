#pragma once
// The combo-count pop-up; it also shakes the board.
#include "engine/core/Component.h"
#include "engine/render/AnimPlayer.h"
#include "engine/ui/Text.h"

namespace game {

class CrushCombo : public engine::Component {
public:
    engine::Ref<engine::AnimPlayer> sgCombo;
    engine::Ref<engine::ui::Text> txtCombo;

    void Show(int combo, int score);  // the score is the caller's; the pop-up shows only the count
    void ShockScreen();
};

}  // namespace game
