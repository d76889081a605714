#pragma once
// A click target: onClick fires when a press and its release both land on the button while it is
// interactable.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // What a click does, without a pointer (automation taps by name).
    void Press();
};

}  // namespace engine::ui
