#pragma once
// An on/off switch: a click flips isOn, shows its graphic (the check mark) only while on, and raises
// onValueChanged with the new value.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool v);                  // raises onValueChanged when it changes
    void SetIsOnWithoutNotify(bool v);
    // Shown while on.
    void SetGraphic(Graphic* g);
    Graphic* graphic() const { return graphic_.get(); }

    Event<bool> onValueChanged;
    void OnPointerClick(PointerEventData& e) override;

private:
    void Show();
    bool isOn_ = false;
    Ref<Graphic> graphic_;
};

}  // namespace engine::ui
