#pragma once
// The parts the reward popups' templates share: the popup's fade with a dimmed backdrop and a centred
// panel, a vertically scrolling list, the close button.
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/popup/PopupBase.h"

namespace game {

// The panel, w x h on the reference screen.
engine::ui::RectTransform* PopupFrame(engine::GameObject& root, float w, float h);
// A clipped view across the panel from `y` down, `h` tall; returns the content its rows go under.
engine::ui::RectTransform* ScrollList(engine::ui::RectTransform* panel, float y, float h);
// Puts a row of the list `top` units below the content's top edge.
void PlaceRow(engine::Transform* row, float top);
void CloseButton(engine::ui::RectTransform* panel, float y, TamoFramework::PopupBase* popup);

}  // namespace game
