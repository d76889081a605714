/*
 * Keeps the target graphic's tint in step with the interactable and pressed flags. Changes to
 * either end in ApplyTint, where disabled wins over pressed and pressed over normal. Disabling the
 * component returns the graphic to white.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Selectable::Awake() {
    if (!target_) target_ = gameObject()->GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    // Otherwise a widget enabled again would still show the old press.
    if (!v) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::Of(gameObject()).interactable; }

void Selectable::SetTargetGraphic(Graphic* g) {
    // The graphic being replaced would otherwise keep its last tint.
    if (auto* old = target_.get()) old->SetStateTint(Color::white());
    target_ = g;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    if (auto* g = target_.get()) g->SetStateTint(Color::white());
}

void Selectable::ApplyTint() {
    Graphic* g = target_.get();
    if (!g) return;
    g->SetStateTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

}  // namespace engine::ui
