/*
 * Turns raw pointer input into handler calls on UI objects, following one press at a time in a
 * single static State. PointerDown finds the hit and stores the press and drag targets;
 * PointerMove and PointerUp then work from those stored targets rather than searching for new ones
 * to press or drag. PointerUp and Cancel end the press and clear the targets. A move or release
 * without a running press just records the position.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {
namespace {

struct State {
    PointerEventData data;
    bool pressed = false;
    Vec2 last{-1, -1};
    bool seen = false;
    Vec2 downAt{-1, -1};
    bool downHit = false;
};

State& S() {
    static State s;
    // A function static, so the reset is hooked up once however often S is called.
    static const ResetHook hook{[] { EventSystem::Reset(); }};
    return s;
}

}  // namespace

void EventSystem::Reset() { S() = State{}; }

void EventSystem::Install() {
    // The address of the state is a stable key. Finding it on pointerDown stands for all three
    // handlers, because they are added together.
    const void* key = &S();
    if (!Input::pointerDown.Contains(key)) {
        Input::pointerDown.Add([](Vec2 p) { PointerDown(p); }, key);
        Input::pointerMove.Add([](Vec2 p) { PointerMove(p); }, key);
        Input::pointerUp.Add([](Vec2 p) { PointerUp(p); }, key);
    }
    // Input forgets the hook on a world reset; setting it again is cheap.
    Input::SetUiHitTest([](Vec2 p) { return PressHitUi(p); });
}

bool EventSystem::PressHitUi(Vec2 screen) {
    State& s = S();
    // The press was delivered just before the input asks: answer what it hit then, even if a handler
    // has since hidden the element.
    if (s.pressed && s.downAt == screen) return s.downHit;
    return IsPointerOverUIObject(screen);
}

Graphic* EventSystem::RaycastTop(Vec2 screen) {
    std::vector<Graphic*> hits;
    // The first canvas with a hit ends the search, so hits never mixes graphics of two canvases.
    for (Canvas* c : Canvas::ByDrawOrderTopFirst()) {
        c->Raycast(screen, hits);
        if (!hits.empty()) return hits.front();
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUIObject() {
    State& s = S();
    if (!s.seen) return false;
    return IsPointerOverUIObject(s.last);
}

bool EventSystem::pressed() { return S().pressed; }
const PointerEventData& EventSystem::current() { return S().data; }

bool EventSystem::PointerDown(Vec2 screen) {
    State& s = S();
    // A second press without a release in between ends the first one, so its targets get their
    // closing calls before the data is overwritten.
    if (s.pressed) Cancel();
    s.last = screen;
    s.seen = true;
    Graphic* hit = RaycastTop(screen);
    GameObject* go = hit ? hit->gameObject() : nullptr;
    s.downAt = screen;
    s.downHit = hit != nullptr;

    PointerEventData& d = s.data;
    // Starting from fresh data drops the delta, drag flag and targets of the previous press.
    d = PointerEventData{};
    d.position = d.pressPosition = screen;
    d.pressTime = Time::unscaledTime();
    d.pointerCurrentRaycast = go;
    d.eligibleForClick = true;
    s.pressed = true;

    // With no down handler, the nearest click handler holds the press without being called, so
    // that PointerUp can still match it for a click.
    GameObject* press = FindHandler<IPointerDownHandler>(go);
    if (press)
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    else
        press = FindHandler<IPointerClickHandler>(go);
    d.pointerPress = press;
    GameObject* drag = FindHandler<IDragHandler>(go);
    d.pointerDrag = drag;
    if (drag) Execute<IInitializePotentialDragHandler>(drag, [&](auto& h) { h.OnInitializePotentialDrag(d); });
    return hit != nullptr;
}

namespace {
// Follows the pointer; while it is pressed, the press's event data moves along (null otherwise).
PointerEventData* Follow(State& s, Vec2 screen) {
    s.last = screen;
    s.seen = true;
    if (!s.pressed) return nullptr;
    PointerEventData& d = s.data;
    // The delta needs the old position, so it comes first: from (100, 50) to (104, 53) gives (4,
    // 3).
    d.delta = screen - d.position;
    d.position = screen;
    return &d;
}
}  // namespace

void EventSystem::PointerMove(Vec2 screen) {
    PointerEventData* moved = Follow(S(), screen);
    if (!moved) return;
    PointerEventData& d = *moved;
    GameObject* drag = d.pointerDrag.get();
    // The distance is measured from the press point, not the last move, so slow drags add up: a
    // press at (0, 0) moved to (6, 0) and then (6, 8) is 10 away and starts the drag.
    if (drag && !d.dragging && (screen - d.pressPosition).Length() >= kDragThreshold) {
        d.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // A drag that belongs to someone else (a list under a button) takes the press away.
        if (d.pointerPress.get() != drag) {
            Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            // Cleared after its OnPointerUp, so the release does not send a second one.
            d.pointerPress = nullptr;
        }
    }
    // Both are read again because a handler above may have called Cancel, which clears them.
    if (d.dragging && d.pointerDrag)
        Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::PointerUp(Vec2 screen) {
    State& s = S();
    PointerEventData* moved = Follow(s, screen);
    if (!moved) return;
    PointerEventData& d = *moved;
    Graphic* hit = RaycastTop(screen);
    d.pointerCurrentRaycast = hit ? hit->gameObject() : nullptr;

    GameObject* press = d.pointerPress.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* click = FindHandler<IPointerClickHandler>(d.pointerCurrentRaycast.get());
    // A click needs the release to resolve to the very object that holds the press. A press taken
    // away by a drag is null here and fails the test.
    if (press && click == press && d.eligibleForClick)
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging && d.pointerDrag)
        Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // The press ends after the handlers have run, so pressed() is still true inside them.
    s.pressed = false;
    d.dragging = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
}

void EventSystem::Cancel() {
    State& s = S();
    if (!s.pressed) return;
    PointerEventData& d = s.data;
    // Set before the calls, so the handlers can see that no click will follow.
    d.eligibleForClick = false;
    Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (d.dragging && d.pointerDrag)
        Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    s.pressed = false;
    d.dragging = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
}

}  // namespace engine::ui
