/*
 * Switches off the listed objects once, at Awake, unless IsRedVersion is true.
 */
#include "platform/RedPackGUI.h"

#include "platform/PlatformDataHelper.h"

namespace game {

void RedPackGUI::Awake() {
    if (PlatformDataHelper::IsRedVersion()) return;
    for (auto& g : guis)
        if (g) g->SetActive(false);
}

}  // namespace game
