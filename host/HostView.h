#pragma once
// Draws the simulated host's overlays above everything in the window and makes them clickable; advances
// their clocks with the frame's real time. The keyboard meets them before the game: Escape is the back key
// of the overlay that is up, the navigator's keys walk and press its buttons, and no other key reaches
// the game under it.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace host {

class SimHost;

class HostView : public engine::Component {
public:
    // Makes the view's object (kept across scene loads) for `host`, which outlives it.
    static HostView* Create(SimHost& host);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool OnKey(engine::KeyCode key);
    void Rebuild();
    void Button(engine::ui::RectTransform* parent, const std::string& name, const std::string& label, float x, float y,
                std::function<void()> onClick);

    SimHost* host_ = nullptr;
    engine::Ref<engine::ui::RectTransform> root_;
    std::string shown_;  // what the tree below root_ draws, to rebuild only on a change
};

}  // namespace host
