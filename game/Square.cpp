/*
 * Keeps one board cell's block, shadow and marker, and reports changes to GameField through
 * OnSquareChanged. SpawnBlock fills the cell, SetBlockPre marks its block for crushing, CrushBlock
 * crushes only a marked block, and ResetCrushStatus takes the mark back.
 */
#include "game/Square.h"

#include "engine/core/Transform.h"
#include "framework/res/PoolManager.h"
#include "game/Block.h"
#include "game/GameField.h"

namespace game {

void Square::ShowShadow(bool isShow) {
    if (shadow) shadow->SetActive(isShow);
}

void Square::ShowSelected(bool isShow) {
    if (!selected) return;
    selected->SetActive(isShow);
    if (!isShow) return;
    // The marker's looping pulse starts over each time it is shown.
    _selectedAnim.Kill();
    // The killed pulse may have stopped anywhere between 1 and 0.8, so the new one needs a known
    // starting size.
    selected->transform()->SetLocalScale({1, 1, 1});
    _selectedAnim = engine::Tween::Scale(selected->transform(), 0.8f, 0.45f)
                        .SetEase(engine::Ease::InOutSine)
                        .SetLoops(-1, engine::LoopType::Yoyo);
}

bool Square::ContainPos(engine::Vec3 pos) const {
    engine::Vec3 c = transform()->position();
    const float hw = hitSize.x / 2, hh = hitSize.y / 2;
    return pos.x >= c.x - hw && pos.x <= c.x + hw && pos.y >= c.y - hh && pos.y <= c.y + hh;
}

void Square::ResetCrushStatus() {
    SetBlockPre(false);
    preNormalCrushCount = 0;
    isColCrush = false;
}

// On an empty square this does nothing, and the board is not told.
void Square::SetBlockPre(bool flag) {
    if (Block* b = block.get()) {
        b->isPreCrush = flag;
        if (GameField* field = GameField::inst.get()) field->OnSquareChanged(*this);
    }
}

void Square::SetBlock(Block* b) {
    block = b;
    if (GameField* field = GameField::inst.get()) field->OnSquareChanged(*this);
}

// A block already on the square is reused and set up afresh; only an empty square takes one from
// the pool. If the pool gives none, the square stays as it was.
void Square::SpawnBlock(BlockType blockType, BlockColorType blockColorType) {
    if (!hasBlockTemplate) return;
    Block* b = block.get();
    if (!b) b = TamoFramework::PoolManager::Instance()->CreateObject<Block>(true, nullptr, "");
    if (!b) return;
    b->transform()->SetParent(transform(), false);
    b->transform()->SetLocalPosition({0, 0, 0});
    b->transform()->SetLocalRotationZ(0);
    b->transform()->SetLocalScale({0.9f, 0.9f, 1});
    b->ParentSquare = this;
    block = b;
    b->Init();
    b->SetBlockType(blockType, true);
    b->SetOriginColor(blockColorType);
    SetBlock(b);  // after the type is known: the board's masks track it
}

void Square::CrushBlock() {
    if (Block* b = block.get(); b && b->isPreCrush) b->Crush();
}

}  // namespace game
