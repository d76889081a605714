#pragma once
// The points pop-up of a clear: "+N" in the gradient of the put group's colour, with a praise animation
// for a clear of two lines or more.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/AnimPlayer.h"
#include "engine/ui/Text.h"

namespace game {

class CrushScore : public engine::Component {
public:
    std::vector<std::pair<engine::Color, engine::Color>> crushScoreColor;  // top, bottom; by colour value
    engine::Ref<engine::ui::Text> score;
    std::vector<engine::Ref<engine::AnimPlayer>> commentSG;  // entry k praises a clear of k + 2 lines

    void Show(int tscore, int color);
    void CloseAnimation();

protected:
    void Start() override;
};

}  // namespace game
