/*
 * Turns queued pointer and key events into the per-frame state that the getters read. Device and
 * injected events collect in one queue; ProcessFrame clears the one-frame flags, takes the batch
 * and passes events to Apply up to the first EndOfFrame marker. Apply sets the flags, raises the
 * pointer events and remembers the pressed object, so that drag and release hooks go to it and not
 * to whatever lies under the pointer by then.
 */
#include "engine/input/Input.h"

#include <array>
#include <atomic>
#include <csignal>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/input/PointerHandler.h"
#include "engine/render/Screen.h"

namespace engine {

void PumpSdlEvents();  // SdlEvents.cpp

namespace {
constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);

using Ev = Input::QueuedEvent;

// queue receives new events while pending holds the batch being applied. captured and
// capturedCollider are set by a press that hits a collider and cleared by the release or by Reset.
struct State {
    std::vector<Ev> queue, pending;
    bool held = false, down = false, up = false;
    Vec2 pos;
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    std::function<bool(Vec2)> uiHit;
    Ref<GameObject> captured;
    Ref<BoxCollider2D> capturedCollider;
    bool hooked = false;
    bool device = true;
};

State& S() {
    static State s;
    return s;
}

std::atomic<bool> quitSignal{false};

// Runs in signal context, so it only sets an atomic flag; ProcessFrame does the actual quitting.
void OnQuitSignal(int) { quitSignal = true; }

template <class F>
void ForHandlers(GameObject* go, F call) {
    if (!go || go->isDestroyed() || !go->activeInHierarchy()) return;
    // Copy: a hook may add components to the object.
    std::vector<Component*> comps;
    for (auto& c : go->components()) comps.push_back(c.get());
    // The active check is made just before each call, so a component disabled by an earlier hook
    // is skipped.
    for (Component* c : comps)
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && c->isActiveAndEnabled()) call(*h);
}

std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }

void Apply(const Ev& e) {
    State& s = S();
    switch (e.type) {
        case Input::EventType::PointerDown: {
            // A second press while the pointer is held is dropped, which keeps the first press's
            // capture until its release.
            if (!Input::OnScreen(e.pos) || s.held) return;
            s.held = s.down = true;
            s.pos = e.pos;
            Input::pointerDown(s.pos);
            // The press still counts as held and down when the UI takes it; only the capture is
            // skipped, so no drag or release hooks follow.
            if (Input::UiHit(s.pos)) return;
            if (BoxCollider2D* c = BoxCollider2D::Pick(s.pos)) {
                s.captured = c->gameObject();
                s.capturedCollider = c;
                ForHandlers(c->gameObject(), [](PointerHandler& h) { h.OnMouseDown(); });
            }
            return;
        }
        case Input::EventType::PointerMove:
            if (!Input::OnScreen(e.pos)) return;
            s.pos = e.pos;
            Input::pointerMove(s.pos);
            return;
        case Input::EventType::PointerUp: {
            if (!s.held) return;
            // An injected release has no position and keeps the last one; one on a bar is outside everything.
            bool onScreen = !e.hasPosition || Input::OnScreen(e.pos);
            if (e.hasPosition && onScreen) s.pos = e.pos;
            // down is left alone: a press and release applied in one frame give down and up both
            // true with held false.
            s.held = false;
            s.up = true;
            Input::pointerUp(s.pos);
            GameObject* go = s.captured.get();
            BoxCollider2D* col = s.capturedCollider.get();
            // The capture is let go before the hooks run, so they already see the pointer as
            // released.
            s.captured.reset();
            s.capturedCollider.reset();
            if (go) {
                ForHandlers(go, [](PointerHandler& h) { h.OnMouseUp(); });
                // Pick runs again after OnMouseUp, so a collider which that hook covered or
                // disabled gets no button call.
                if (onScreen && col && col->isActiveAndEnabled() && BoxCollider2D::Pick(s.pos) == col)
                    ForHandlers(go, [](PointerHandler& h) { h.OnMouseUpAsButton(); });
            }
            return;
        }
        case Input::EventType::KeyDown:
            // A KeyDown for a key already held is ignored, so keyDown marks the first press and
            // not repeats.
            if (e.key == KeyCode::None || s.keyHeld[Index(e.key)]) return;
            s.keyHeld[Index(e.key)] = s.keyDown[Index(e.key)] = true;
            return;
        case Input::EventType::KeyUp:
            if (e.key == KeyCode::None || !s.keyHeld[Index(e.key)]) return;
            s.keyHeld[Index(e.key)] = false;
            s.keyUp[Index(e.key)] = true;
            return;
        case Input::EventType::EndOfFrame: return;
    }
}
}  // namespace

bool Input::GetMouseButtonDown(int b) { return b == 0 && S().down; }
bool Input::GetMouseButton(int b) { return b == 0 && S().held; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && S().up; }
Vec2 Input::mousePosition() { return S().pos; }

// Count is refused because its index equals the array size, one past the last element.
bool Input::GetKeyDown(KeyCode k) { return k != KeyCode::None && k != KeyCode::Count && S().keyDown[Index(k)]; }
bool Input::GetKey(KeyCode k) { return k != KeyCode::None && k != KeyCode::Count && S().keyHeld[Index(k)]; }
bool Input::GetKeyUp(KeyCode k) { return k != KeyCode::None && k != KeyCode::Count && S().keyUp[Index(k)]; }

void Input::UseKey(KeyCode k) {
    // Only the down flag is cleared; GetKey still reports the key as held.
    if (k != KeyCode::None && k != KeyCode::Count) S().keyDown[Index(k)] = false;
}

bool Input::OnScreen(Vec2 p) {
    // The far edges are outside: with width 720, x 719.5 is on the screen and 720 is not.
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Screen::width()) && p.y < static_cast<float>(Screen::height());
}

void Input::Enqueue(EventType type, Vec2 position, KeyCode key) { Enqueue({type, position, key}); }

void Input::Enqueue(const QueuedEvent& event) {
    Install();
    S().queue.push_back(event);
}

void Input::SetDeviceInput(bool on) { S().device = on; }
bool Input::deviceInput() { return S().device; }

void Input::InjectPointerDown(Vec2 p) { Enqueue(EventType::PointerDown, p); }
void Input::InjectPointerMove(Vec2 p) { Enqueue(EventType::PointerMove, p); }
void Input::InjectPointerUp() { Enqueue({EventType::PointerUp, {}, KeyCode::None, false}); }
void Input::InjectPointerUp(Vec2 p) { Enqueue(EventType::PointerUp, p); }
void Input::InjectKeyDown(KeyCode k) { Enqueue(EventType::KeyDown, {}, k); }
void Input::InjectKeyUp(KeyCode k) { Enqueue(EventType::KeyUp, {}, k); }
void Input::InjectKeyTap(KeyCode k) {
    // The marker splits the tap: the first frame applies KeyDown and stops, the next applies
    // KeyUp. Without it both would land in one frame and GetKey would never see the key held.
    Enqueue(EventType::KeyDown, {}, k);
    Enqueue(EventType::EndOfFrame);
    Enqueue(EventType::KeyUp, {}, k);
}

void Input::SetUiHitTest(std::function<bool(Vec2)> hitTest) {
    Install();
    S().uiHit = std::move(hitTest);
}

bool Input::UiHit(Vec2 p) { return S().uiHit && S().uiHit(p); }

void Input::Install() {
    State& s = S();
    if (s.hooked) return;
    // Reset leaves this flag set, so the phase and the reset hook are registered only once.
    s.hooked = true;
    Loop::AddPhase(LoopPhase::Input, [] { ProcessFrame(); });
    static const ResetHook hook{[] { Reset(); }};
}

void Input::ProcessFrame() {
    State& s = S();
    // The one-frame flags are cleared before any event is applied, so they last until the next
    // input phase.
    s.down = s.up = false;
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    // exchange reads and clears in one step, so a signal asks for one quit, not one per frame.
    if (quitSignal.exchange(false)) Loop::Quit();
    PumpSdlEvents();
    // Events queued by hooks during this phase wait for the next frame.
    s.pending.swap(s.queue);
    s.queue.clear();
    std::size_t i = 0;
    for (; i < s.pending.size(); ++i) {
        if (s.pending[i].type == EventType::EndOfFrame) {
            ++i;
            break;
        }
        taken(s.pending[i]);
        Apply(s.pending[i]);
    }
    // Events after the marker go ahead of those that hooks have just queued, which keeps arrival
    // order. With A, marker, B in the batch and C queued by a hook, i ends at 2 and the next frame
    // sees B, C.
    s.queue.insert(s.queue.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(i), s.pending.end());
    s.pending.clear();
    // The down test keeps OnMouseDrag out of the press frame, which already had OnMouseDown. It
    // runs each later held frame, even when the pointer did not move.
    if (s.held && !s.down && s.captured)
        ForHandlers(s.captured.get(), [](PointerHandler& h) { h.OnMouseDrag(); });
}

void Input::InstallSignalHandlers() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

bool Input::QuitSignalPending() { return quitSignal; }

void Input::Reset() {
    State& s = S();
    s.queue.clear();
    s.pending.clear();
    s.held = s.down = s.up = false;
    s.pos = {};
    s.keyHeld.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.uiHit = nullptr;
    s.device = true;
    s.captured.reset();
    s.capturedCollider.reset();
}

}  // namespace engine
