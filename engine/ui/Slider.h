#pragma once
// A horizontal value bar: pressing or dragging sets the value from the pointer's position along the bar;
// the fill rect stretches from the left to the value and the handle sits at it.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {


class Slider : public Selectable, public IDragHandler {
public:
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetRange(float min, float max);
    bool wholeNumbers = false;
    float value() const { return value_; }
    void SetValue(float v);  // clamped (and rounded for whole numbers); raises onValueChanged on a change
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // Both are laid out over their parents (the fill area and the handle area).
    void SetFillRect(RectTransform* rt);
    void SetHandleRect(RectTransform* rt);

    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

protected:
    void Start() override { UpdateVisuals(); }

private:
    bool Set(float v, bool notify);
    void FromPointer(Vec2 screen);
    void UpdateVisuals();

    float min_ = 0, max_ = 1, value_ = 0;
    Ref<RectTransform> fill_, handle_;
};

}  // namespace engine::ui
