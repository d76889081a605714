#pragma once
// The common frame of the small dialogs: a dim, a centred rounded panel with a title and a hint, buttons
// built from terms of the text table. RegisterPopupTemplate registers a template that builds the frame,
// adds the popup component and lets `fill` place the rest.
#include <functional>
#include <string>

#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiKit.h"
#include "framework/res/ResManager.h"

namespace game {

// A rounded button of `rt`'s size with a centred white label.
engine::ui::Button* TextButton(engine::ui::RectTransform* rt, const std::string& text, unsigned color, int fontSize,
                               float radius);

struct PopupChoice {
    const char* name;
    const char* term;
    std::function<void()> onClick;
};

class PopupLayout {
public:
    PopupLayout(engine::GameObject& root, float width, float height);

    engine::ui::RectTransform* panel;
    float width, height;

    engine::ui::Text* Title(const char* term);
    engine::ui::Text* Hint(const char* term, float y, float h);
    engine::ui::Button* ButtonAt(const PopupChoice& c, float x, float y, float w, float h, unsigned color,
                                 int fontSize = 30);
    // The usual pair along the bottom: the safe choice on the left, in green.
    void Choices(const PopupChoice& safe, const PopupChoice& other);
};

template <class T, class Fill>
void RegisterPopupTemplate(const std::string& name, float width, float height, Fill fill) {
    TamoFramework::ResManager::Instance()->RegisterUiTemplate(name, [=](engine::GameObject& root) {
        root.AddComponent<engine::ui::CanvasGroup>();
        root.AddComponent<engine::Animator>();
        PopupLayout layout(root, width, height);
        fill(layout, *root.AddComponent<T>());
    });
}

}  // namespace game
