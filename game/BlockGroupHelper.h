#pragma once
// Relays pointer events on a group's touch area to the group: press, drag every frame while held,
// release wherever it happens.
#include "engine/core/Component.h"
#include "engine/input/PointerHandler.h"

namespace game {

class BlockGroup;

class BlockGroupHelper : public engine::Component, public engine::PointerHandler {
public:
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

protected:
    void OnEnable() override;

private:
    engine::Ref<BlockGroup> _blockGroup;
};

}  // namespace game
