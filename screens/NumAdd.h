#pragma once
// A label counting up from start to target: each step adds the share of the way that the time since the
// last step is of maxDuration, at least 1, and the target is written once maxDuration has passed.
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace game {

engine::Routine NumAdd(engine::Ref<engine::ui::Text> label, int start, int target, float maxDuration, float interval);

}  // namespace game
