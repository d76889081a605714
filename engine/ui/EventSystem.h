#pragma once
// Pointer events for UI elements. The pointer hits the top-most raycast-target graphic of the top-most
// canvas; each event then goes to the nearest object at or above the hit that handles it (every enabled
// handler component on that object receives it).
//   press:   OnPointerDown on the press target; the drag target (nearest drag handler) is told a drag may start
//   move:    once the pointer has moved kDragThreshold pixels, OnBeginDrag then OnDrag every move; a drag
//            taken by another object than the press target cancels the press (no click)
//   release: OnPointerUp on the press target, OnPointerClick when the release lands on the same click
//            target, OnEndDrag when a drag was running
// Positions are logical screen pixels, (0,0) top-left.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine::ui {

class Graphic;

struct PointerEventData {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;              // since the previous event
    float pressTime = 0;     // unscaled seconds
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> pointerPress;  // the object that took the press
    Ref<GameObject> pointerDrag;   // the object that takes the drag
    Ref<GameObject> pointerCurrentRaycast;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

class EventSystem {
public:
    static constexpr float kDragThreshold = 10.f;

    // The pointer input calls these. PointerDown returns true when a UI element was hit: the press is
    // the UI's and must not reach colliders.
    static bool PointerDown(Vec2 screen);
    static void PointerMove(Vec2 screen);
    static void PointerUp(Vec2 screen);
    // Ends a running press without a click (the pointer was lost).
    static void Cancel();

    // The top-most raycast-target graphic under the point; null when the point is over no UI element.
    static Graphic* RaycastTop(Vec2 screen);
    static bool IsPointerOverUIObject(Vec2 screen) { return RaycastTop(screen) != nullptr; }
    // At the last pointer position seen (or the running press).
    static bool IsPointerOverUIObject();
    static bool pressed();
    static const PointerEventData& current();

    // Feeds the event system from engine::Input and makes colliders skip presses the UI takes. Canvases
    // call it when they wake; safe to call again.
    static void Install();
    // Whether the press at `screen` (the one just delivered) hit a UI element.
    static bool PressHitUi(Vec2 screen);

    // Forgets the running press (world reset).
    static void Reset();

    // The nearest object at or above `go` with an enabled component of interface I.
    template <class I>
    static GameObject* FindHandler(GameObject* go);
    // Sends to every enabled I on `go`; false when there was none.
    template <class I, class F>
    static bool Execute(GameObject* go, F&& call);
};

template <class I>
GameObject* EventSystem::FindHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return t->gameObject();
    return nullptr;
}

template <class I, class F>
bool EventSystem::Execute(GameObject* go, F&& call) {
    if (!go) return false;
    bool any = false;
    // By index: a handler may add components.
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (auto* h = dynamic_cast<I*>(c); h && c->isActiveAndEnabled()) {
            call(*h);
            any = true;
        }
    }
    return any;
}

}  // namespace engine::ui
