#pragma once
// One cell of the board: the block lying on it, its landing shadow and its hint marker.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"
#include "game/GameTypes.h"

namespace game {

class Block;

class Square : public engine::Component {
public:
    int id = 0;
    bool hasBlockTemplate = true;  // a square without one never receives blocks
    engine::Ref<engine::GameObject> shadow;
    engine::Ref<engine::GameObject> selected;
    engine::Ref<Block> block;
    int preNormalCrushCount = 0;
    SquareDelta Delta;
    bool isColCrush = false;
    SquareStatus squareStatus = SquareStatus::Normal;
    bool isCanPut = true;
    engine::Vec2 hitSize{0.78f, 0.78f};  // world size of the hit area, centred on the square (set by the board)

    void ShowShadow(bool isShow);
    void ShowSelected(bool isShow);
    engine::GameObject* GetSelected() const { return selected.get(); }
    bool ContainPos(engine::Vec3 pos) const;
    void ResetCrushStatus();
    void SetBlockPre(bool flag);
    void SpawnBlock(BlockType blockType, BlockColorType blockColorType);
    void CrushBlock();
    // Every change of `block` goes through here, so the board's occupancy mask stays true.
    void SetBlock(Block* b);

private:
    engine::Tween _selectedAnim;
};

}  // namespace game
