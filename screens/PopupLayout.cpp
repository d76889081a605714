/*
 * Builds the parts that the small dialogs share. The constructor lays the dim and the panel under
 * the root, and the other methods place their widgets on that panel, so the layout object is
 * needed only during building. Each button goes through TextButton, which returns it for further
 * wiring.
 */
#include "screens/PopupLayout.h"

#include "engine/ui/ScaledSnapshot.h"
#include "framework/popup/PopupDim.h"
#include "framework/text/TextTable.h"
#include "framework/ui/FocusNavigator.h"

namespace game {

using namespace engine::ui;
using namespace engine::ui::kit;
using TamoFramework::Term;

PopupLayout::PopupLayout(engine::GameObject& root, float width, float height) : width(width), height(height) {
    TamoFramework::AddPopupDim(root.transform(), 0.6f);
    panel = Centered("Panel", root.transform(), 0, 0, width, height);
    panel->gameObject()->AddComponent<ScaledSnapshot>();  // one copy a frame while it scales in and out
    PanelImage(panel, 28, 0x1F2B4D);
}

Text* PopupLayout::Title(const char* term) {
    return Label(Box("Title", panel, 0, 36, width, 60), Term(term), 44, engine::Color::white());
}

Text* PopupLayout::Hint(const char* term, float y, float h) {
    Text* t = Label(Box("Hint", panel, 30, y, width - 60, h), Term(term), 26, engine::Color::Hex(0xAAB4CF));
    return t;
}

Button* TextButton(RectTransform* rt, const std::string& text, unsigned color, int fontSize, float radius) {
    Image* bg = PanelImage(rt, radius, color);
    Label(Fill("label", rt), text, fontSize, engine::Color::white());
    auto* button = rt->gameObject()->AddComponent<Button>();
    // The background is the image the button acts on, so it has to exist first.
    button->SetTargetGraphic(bg);
    return button;
}

Button* PopupLayout::ButtonAt(const PopupChoice& c, float x, float y, float w, float h, unsigned color, int fontSize) {
    // A radius of half the height rounds the ends fully: a height of 90 gives 45.
    Button* btn = TextButton(Box(c.name, panel, x, y, w, h), Term(c.term), color, fontSize, h / 2);
    btn->onClick.Add(c.onClick);
    return btn;
}

void PopupLayout::Choices(const PopupChoice& safe, const PopupChoice& other) {
    // Margins of 40 at both sides and between the buttons make up the 120: a width of 600 gives
    // two buttons of 240, at 40 and 320.
    const float w = (width - 120) / 2, y = height - 130;
    ButtonAt(safe, 40, y, w, 90, 0x22C55E, 34)->gameObject()->AddComponent<TamoFramework::PrimaryChoice>();
    ButtonAt(other, width - 40 - w, y, w, 90, 0x5B6478, 34);
}

}  // namespace game
