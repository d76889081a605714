/*
 * Keeps a block's colour, look and drawing order, and moves it between a dragged group, a board
 * square and the pool. Colour and status changes end in RefreshSprite, which picks the sprite from
 * the stored state. PutDown needs ParentSquare to be set beforehand, and Crush undoes the link
 * before recycling the object.
 */
#include "game/Block.h"

#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "framework/res/PoolManager.h"
#include "game/Square.h"
#include "game/UserGameDataManager.h"

namespace game {

void CrushUnit::Init() {
    transform()->SetLocalScale({0, 0, 1});
    engine::Tween::Scale(transform(), 1.f, 0.5f);
}

void Block::Awake() { spRenderer = gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true); }

// Drops any raised order left by Up, so whoever reactivates a block that must stay on top has to
// call Up again.
void Block::OnEnable() { Down(); }

void Block::RefreshSprite() {
    if (!spRenderer) return;
    const bool patterned = UserGameDataManager::Instance()->data.colourPatterns;
    engine::SpritePtr sprite = engine::Sprites::Block(static_cast<int>(blockColorType), look_, patterned);
    if (sprite != spRenderer->sprite()) spRenderer->SetSprite(std::move(sprite));
}

void Block::RefreshAllSprites() {
    for (Block* b : engine::FindObjectsOfType<Block>()) b->RefreshSprite();
}

void Block::SetCubeColor(BlockColorType type) {
    blockColorType = type;
    if (blockType == BlockType::Normal) RefreshSprite();
}

// SetCubeColor alone leaves originColorType untouched, so a temporary recolouring does not lose
// the block's own colour.
void Block::SetOriginColor(BlockColorType type) {
    originColorType = type;
    SetCubeColor(type);
}

void Block::SetBlockType(BlockType type, bool isChangeSprite) {
    blockType = type;
    if (type != BlockType::None && isChangeSprite) RefreshSprite();
}

// Without a renderer the look is not stored either, so the status has to be set again once there
// is one.
void Block::SetStatus(GroupStatus status) {
    if (!spRenderer) return;
    switch (status) {
        case GroupStatus::Enable:
        case GroupStatus::OnlyOne: look_ = engine::BlockLook::Normal; break;
        case GroupStatus::Disable: look_ = engine::BlockLook::Gray; break;
        case GroupStatus::Bright: look_ = engine::BlockLook::Bright; break;
    }
    RefreshSprite();
}

void Block::ShowPreCrush() {
    if (!spRenderer) return;
    look_ = engine::BlockLook::Bright;
    RefreshSprite();
}

void Block::Up() {
    if (spRenderer) spRenderer->SetSortingOrder(kUpOrder);
}

void Block::Down() {
    if (spRenderer) spRenderer->SetSortingOrder(kDownOrder);
}

void Block::SetColor(engine::Color c) {
    if (spRenderer) spRenderer->SetColor(c);
}

void Block::PutDown() {
    Square* square = ParentSquare.get();
    if (!square) return;
    // A tween still running on the block would overwrite the position and scale set below.
    engine::Tween::KillTarget(transform());
    transform()->SetParent(square->transform(), false);
    transform()->SetLocalPosition({0, 0, 0});
    transform()->SetLocalRotationZ(0);
    transform()->SetLocalScale({1, 1, 1});
    square->SetBlock(this);
    square->ShowShadow(false);
    Down();
    SetStatus(GroupStatus::Enable);
}

void Block::Crush() {
    // The square is emptied only if it still holds this block; one that has since taken another
    // block keeps it.
    if (Square* square = ParentSquare.get(); square && square->block.get() == this) square->SetBlock(nullptr);
    engine::Tween::KillTarget(transform());
    isPreCrush = false;
    TamoFramework::PoolMgrExternal::Recycle(gameObject());
}

void Block::Init() { CrushUnit::Init(); }

}  // namespace game
