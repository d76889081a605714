#pragma once
// One unit cell of a group and, once put, the content of a square. Its three looks (normal, gray,
// bright) are pre-tinted sprites chosen by status, never a per-frame colour modulation.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "game/GameTypes.h"

namespace game {

class Square;

// Something a clear removes.
class ICrush {
public:
    virtual ~ICrush() = default;
};

class CrushUnit : public engine::Component {
public:
    bool isPreCrush = false;
    // Pop-in: scale 0 at once, then 1 over 0.5 s.
    virtual void Init();
};

class Block : public CrushUnit, public ICrush {
public:
    static constexpr int kUpOrder = 11;
    static constexpr int kDownOrder = -4;

    engine::SpriteRenderer* spRenderer = nullptr;
    BlockType blockType = BlockType::Normal;
    BlockColorType blockColorType = BlockColorType::green;
    BlockColorType originColorType = BlockColorType::green;
    GroupDelta Delta;
    engine::Vec3 SmallPos;
    engine::Vec3 LargePos;
    engine::Ref<Square> ParentSquare;

    void SetCubeColor(BlockColorType type);
    void SetOriginColor(BlockColorType type);
    void SetBlockType(BlockType type, bool isChangeSprite);
    void SetStatus(GroupStatus status);
    void ShowPreCrush();
    void Up();
    void Down();
    void PutDown();
    void Crush();
    void Init() override;
    // Tint of the whole block (white: as baked).
    void SetColor(engine::Color c);
    engine::BlockLook look() const { return look_; }
    // Redraws the blocks in play after the profile's colour patterns changed.
    static void RefreshAllSprites();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void RefreshSprite();
    engine::BlockLook look_ = engine::BlockLook::Normal;
};

}  // namespace game
