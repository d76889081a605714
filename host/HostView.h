#pragma once
// Draws the simulated host's overlays above everything in the window and makes them clickable; advances
// their clocks with the frame's real time.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace host {

class SimHost;

class HostView : public engine::Component {
public:
    // Makes the view's object (kept across scene loads) for `host`, which outlives it.
    static HostView* Create(SimHost& host);

protected:
    void Update() override;

private:
    void Rebuild();
    void Button(engine::ui::RectTransform* parent, const std::string& name, const std::string& label, float x, float y,
                std::function<void()> onClick);

    SimHost* host_ = nullptr;
    engine::Ref<engine::ui::RectTransform> root_;
    std::string shown_;  // what the tree below root_ draws, to rebuild only on a change
};

}  // namespace host
