#pragma once
// The keyboard's way through the interface. Each frame, right after the input phase has applied the
// device's events, every key that went down is offered first to the key handlers (those of a layer over
// every screen first, then newest first: the board while a group is picked), then to the navigator; a key
// one of them takes is used up, so the back key's readers do not see it.
//
// The navigator finds the interactive widgets itself: those a press on their centre would reach, so
// nothing under a dim, a dialog or a page of the host; while the pointer reaches the top popup, only
// its widgets. Tab, Right and Down move the focus on in reading order, Left and Up back (Up and Down
// scroll a focused list instead); Enter or Space clicks the focused widget, or a popup's primary
// button while nothing has the focus; Escape presses a popup's cancel button ("btnCancel", else
// "btnClose") or closes it. The primary button is the one marked PrimaryChoice, else the first in
// reading order that is not the cancel one; a popup opened while the keyboard is in use starts with
// the focus on it. A pointer press clears the focus.
#include <functional>

#include "engine/core/Component.h"
#include "engine/input/Input.h"

namespace engine {
class GameObject;
}

namespace TamoFramework {

// Marks a popup's primary button: the choice it leads with.
class PrimaryChoice : public engine::Component {};

class FocusNavigator {
public:
    // Answers whether it took the key.
    using KeyHandler = std::function<bool(engine::KeyCode)>;
    enum class Layer { Screens, OverAll };
    static void AddKeyHandler(const void* owner, KeyHandler handler, Layer layer = Layer::Screens);
    static void RemoveKeyHandler(const void* owner);

    // The widget with the keyboard focus (it carries the focus outline), or null.
    static engine::GameObject* focused();

    // Hooks the navigator into the input phase, after the input itself (once; safe to call again).
    static void Install();
};

}  // namespace TamoFramework
