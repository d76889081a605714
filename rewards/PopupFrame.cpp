#include "rewards/PopupFrame.h"

#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiKit.h"

namespace game {

engine::ui::RectTransform* PopupFrame(engine::GameObject& root, float w, float h) {
    using namespace engine::ui::kit;
    root.AddComponent<engine::ui::CanvasGroup>();
    root.AddComponent<engine::Animator>();
    Fill("Dim", root.transform())->gameObject()->AddComponent<engine::ui::Image>()->SetColor(engine::Color(0, 0, 0, 0.7f));
    engine::ui::RectTransform* panel = Centered("Panel", root.transform(), 0, 0, w, h);
    PanelImage(panel, 32, 0x1F2B4D);
    return panel;
}

}  // namespace game
