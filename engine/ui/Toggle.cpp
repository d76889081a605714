/*
 * Keeps the on/off state and matches the graphic to it through Show.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine::ui {

void Toggle::SetIsOn(bool v) {
    if (v == isOn_) return;
    isOn_ = v;
    Show();
    // Raised last, so listeners see the new state, and setting the same value again returns at
    // once.
    onValueChanged(v);
}

void Toggle::SetIsOnWithoutNotify(bool v) {
    isOn_ = v;
    Show();
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    Show();
}

void Toggle::Show() {
    if (auto* g = graphic_.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace engine::ui
