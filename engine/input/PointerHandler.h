#pragma once
// Pointer hooks of a component whose object has a BoxCollider2D. Derive alongside Component:
//   class Group : public engine::Component, public engine::PointerHandler { void OnMouseDown() override; };
// OnMouseDown     the frame the pointer is pressed over the collider (top-most collider only, and only when
//                 no UI element is under the pointer)
// OnMouseDrag     every later frame while the pointer stays held, wherever it is
// OnMouseUp       the frame it is released, wherever that happens
// OnMouseUpAsButton  after OnMouseUp, when released over the same collider
namespace engine {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
};

}  // namespace engine
