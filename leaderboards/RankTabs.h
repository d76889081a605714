#pragma once
// Tabs of the leaderboard popups: each shown only when the service offers its page, the first offered one
// on; a pressed tab turns the others off. Pages follow their tab.
#include <initializer_list>
#include <utility>

#include "engine/ui/Toggle.h"

namespace game {

using Tab = std::pair<engine::ui::Toggle*, engine::GameObject*>;  // a tab and its page

void OfferTabs(std::initializer_list<std::pair<engine::ui::Toggle*, bool>> offered);
void PressTab(engine::ui::Toggle* pressed, std::initializer_list<engine::ui::Toggle*> tabs);
void ShowTabPages(std::initializer_list<Tab> tabs);
// Shows the child `index` of `root` (clamped to its children) and hides the others.
void ShowOnlyChild(engine::GameObject* root, int index);

}  // namespace game
