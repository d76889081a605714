/*
 * Builds the common skeleton of the reward popups out of UI kit parts. A template calls PopupFrame
 * first and hands the returned panel to the list and close button builders, which size themselves
 * from its width. Rows are created by the popup later and positioned one by one with PlaceRow.
 */
#include "rewards/PopupFrame.h"

#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiKit.h"
#include "framework/popup/PopupDim.h"
#include "framework/text/TextTable.h"

namespace game {

using namespace engine::ui;
using namespace engine::ui::kit;

RectTransform* PopupFrame(engine::GameObject& root, float w, float h) {
    root.AddComponent<CanvasGroup>();
    root.AddComponent<engine::Animator>();
    // The backdrop goes in before the panel, so the panel is drawn over it.
    TamoFramework::AddPopupDim(root.transform(), 0.7f);
    RectTransform* panel = Centered("Panel", root.transform(), 0, 0, w, h);
    PanelImage(panel, 32, 0x1F2B4D);
    return panel;
}

RectTransform* ScrollList(RectTransform* panel, float y, float h) {
    // Leaves 40 units on both sides: a 640 panel gets a 560 wide list.
    const float w = panel->size().x - 80;
    RectTransform* view = Box("Viewport", panel, 40, y, w, h);
    view->gameObject()->AddComponent<RectMask>();
    view->gameObject()->AddComponent<Image>()->SetColor(engine::Color::clear());  // takes the drags
    auto* scroll = view->gameObject()->AddComponent<ScrollView>();
    scroll->horizontal = false;
    scroll->movementType = ScrollView::MovementType::Clamped;
    // Starts with no height; whoever adds the rows must set it to their total, or there is nothing
    // to scroll.
    RectTransform* content = Box("content", view, 0, 0, w, 0);
    scroll->SetContent(content);
    return content;
}

void PlaceRow(engine::Transform* row, float top) {
    auto* rt = static_cast<RectTransform*>(row);
    // With anchor and pivot at the top centre, the offset is simply minus the distance from the
    // top, whatever the row's height.
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, -top});
    rt->SetLocalScale({1, 1, 1});
}

void CloseButton(RectTransform* panel, float y, TamoFramework::PopupBase* popup) {
    RectTransform* close = Box("btnClose", panel, panel->size().x / 2 - 100, y, 200, 80);
    PanelImage(close, 40, 0x5B6478);
    Label(Fill("Label", close), TamoFramework::Term("Close"), 34, engine::Color::white());
    close->gameObject()->AddComponent<Button>()->onClick.Add([popup] { popup->ClickClose(); });
}

}  // namespace game
