#pragma once
// Keyboard play on the board: 1-3 pick the group of that tray slot, the arrow keys move its landing a
// square at a time (the landing shadow and the line preview show as under a dragged group), Enter or
// Space puts it (refused and sent home like a drop without a full landing), Escape puts it back. The
// picked slot carries the focus outline; a pointer press, a dialog or the end of the game drops the pick.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace game {

class BlockGroup;

class TrayKeys : public engine::Component {
public:
    BlockGroup* picked() const { return picked_.get(); }
    // The square under the top-left cell of the picked shape's bounding box.
    int row() const { return row_; }
    int col() const { return col_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool OnKey(engine::KeyCode key);
    bool Pick(int slot);
    void MoveTo(int row, int col);
    void Put();
    void Cancel();
    void Forget();
    void ShowOutline(engine::Transform* slot);

    engine::Ref<BlockGroup> picked_;
    engine::Ref<engine::GameObject> outline_;
    int row_ = 0, col_ = 0;
};

}  // namespace game
