#pragma once
// What every reward popup's template starts with: the popup's fade, a dimmed backdrop and a centred panel.
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

// The panel, w x h on the reference screen.
engine::ui::RectTransform* PopupFrame(engine::GameObject& root, float w, float h);

}  // namespace game
