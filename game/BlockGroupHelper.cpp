/*
 * Finds the group among its parents at each enabling and hands pointer events on; without a group
 * they are dropped.
 */
#include "game/BlockGroupHelper.h"

#include "game/BlockGroup.h"

namespace game {

void BlockGroupHelper::OnEnable() { _blockGroup = gameObject()->GetComponentInParent<BlockGroup>(); }

void BlockGroupHelper::OnMouseDown() {
    if (_blockGroup) _blockGroup->OnTheMouseDown();
}
void BlockGroupHelper::OnMouseDrag() {
    if (_blockGroup) _blockGroup->OnTheMouseDrag();
}
void BlockGroupHelper::OnMouseUp() {
    if (_blockGroup) _blockGroup->OnTheMouseUp();
}

}  // namespace game
