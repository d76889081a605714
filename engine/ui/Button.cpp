/*
 * Pointer clicks and direct Press calls share one check before onClick fires.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick();
}

}  // namespace engine::ui
