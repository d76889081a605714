/*
 * Sets which tabs and pages of a popup are visible. OfferTabs or PressTab settles the toggle
 * states first, then ShowTabPages derives the pages from them, so it has to run after either one.
 */
#include "leaderboards/RankTabs.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace game {

void OfferTabs(std::initializer_list<std::pair<engine::ui::Toggle*, bool>> offered) {
    bool chosen = false;
    for (auto [toggle, on] : offered) {
        if (!toggle) continue;
        toggle->gameObject()->SetActive(on);
        // Offers {off, on, on} leave only the second tab on; the silent setter raises no change
        // callbacks meanwhile.
        toggle->SetIsOnWithoutNotify(on && !chosen);
        chosen = chosen || on;
    }
}

void PressTab(engine::ui::Toggle* pressed, std::initializer_list<engine::ui::Toggle*> tabs) {
    for (engine::ui::Toggle* t : tabs)
        if (t) t->SetIsOnWithoutNotify(t == pressed);
}

void ShowTabPages(std::initializer_list<Tab> tabs) {
    for (auto [toggle, page] : tabs)
        if (page) page->SetActive(toggle && toggle->gameObject()->activeSelf() && toggle->isOn());
}

void ShowOnlyChild(engine::GameObject* root, int index) {
    if (!root) return;
    const auto& children = root->transform()->children();
    // With 3 children, index 7 shows child 2 and -1 shows child 0; the inner max keeps the upper
    // bound at 0 when there are none.
    const int shown = std::clamp(index, 0, std::max(0, static_cast<int>(children.size()) - 1));
    for (int i = 0; i < static_cast<int>(children.size()); ++i) children[i]->gameObject()->SetActive(i == shown);
}

}  // namespace game
