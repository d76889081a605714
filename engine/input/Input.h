#pragma once
// One pointer (mouse, or touch arriving as synthesised mouse events) and the keyboard, as seen by the
// frame: "down" and "up" hold for the frame in which they happened, "held" while pressed. Device events
// and injected ones (headless scripts, tests) queue up and are applied together in the input phase, so
// both take the same path. Positions are logical screen pixels, (0,0) top-left.
//
// A press outside the logical screen (on a letterbox bar) is dropped, as is a move out there (the
// pointer keeps its last position inside); a release always counts, wherever it happens.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Escape,  // also the phone's back key
    Space,
    Return,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

class Input {
public:
    // Only button 0 exists: the primary mouse button or the first finger.
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vec2 mousePosition();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Escape or the phone's back key went down this frame.
    static bool backKeyDown() { return GetKeyDown(KeyCode::Escape); }
    // The key's press is taken: later readers this frame no longer see it go down (an Escape that
    // closed a dialog is not also the back key).
    static void UseKey(KeyCode key);

    // Queued for the next input phase.
    static void InjectPointerDown(Vec2 logical);
    static void InjectPointerMove(Vec2 logical);
    static void InjectPointerUp();  // where the pointer is
    static void InjectPointerUp(Vec2 logical);
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    // Down in the next frame, up in the one after: a tap of the key.
    static void InjectKeyTap(KeyCode key);
    static void InjectBackKey() { InjectKeyTap(KeyCode::Escape); }

    // Answers whether a UI element lies under a screen point; such a press never reaches colliders.
    static void SetUiHitTest(std::function<bool(Vec2)> hitTest);
    static bool UiHit(Vec2 logical);

    // Raised in order while the input phase applies each accepted pointer event (the UI listens here).
    static inline Event<Vec2> pointerDown, pointerMove, pointerUp;

    // Whether a logical point lies on the screen (not on a bar).
    static bool OnScreen(Vec2 logical);

    // Hooks the input phase into the frame loop (once; safe to call again).
    static void Install();
    // The input phase: device events (when a window exists), queued events, then collider press, drag
    // and release.
    static void ProcessFrame();
    // SIGINT and SIGTERM ask the loop to quit at the next input phase (saves run through the quit broadcast).
    static void InstallSignalHandlers();
    // A signal has arrived that no input phase has taken yet (a reader waiting between frames stops for it).
    static bool QuitSignalPending();
    // Pointer and key state, queues and the UI hit test (tests; a fresh world).
    static void Reset();

    // Device side (the SDL event pump): enqueue like the injection functions.
    enum class EventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, EndOfFrame };
    static void Enqueue(EventType type, Vec2 position = {}, KeyCode key = KeyCode::None);

    // One queued event; a release without a position keeps the pointer's.
    struct QueuedEvent {
        EventType type;
        Vec2 pos;
        KeyCode key = KeyCode::None;
        bool hasPosition = true;
    };
    static void Enqueue(const QueuedEvent& event);
    // Raised for each event the input phase takes from the queue, device and injected alike, before it is
    // applied: the one stream a recording needs.
    static inline Event<const QueuedEvent&> taken;
    // Off: the device's pointer, keys and pauses are dropped (a replay feeds the game instead); quitting
    // and resizing still count.
    static void SetDeviceInput(bool on);
    static bool deviceInput();
};

}  // namespace engine
