#pragma once
// The piece the player moves: a shape of one-coloured blocks, small in its tray slot, full size above the
// finger while dragged, put on the board when released over a valid landing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Tween.h"
#include "game/GameTypes.h"
#include "game/rules/BlockGroupData.h"

namespace engine {
class ParticleEffect;
}

namespace game {

class Block;
class Square;

class BlockGroup : public engine::Component {
public:
    static inline engine::Event<BlockGroup*> GroupTouchedEvent;
    static inline engine::Event<BlockGroup*> GroupDragEvent;
    static inline engine::Event<BlockGroup*> GroupPutEvent;

    float tempUpPos = 0;
    float tempUpFactor = 0;
    std::vector<Block*> cubes;
    std::vector<Square*> TargetSquares;  // empty: no target
    const rules::BlockGroupData* Data = nullptr;
    rules::Shape shape;  // Data's masks, for the board's searches
    GroupStatus Status = GroupStatus::Enable;
    bool IsCourse = false;
    engine::Ref<engine::GameObject> vaildHint;
    engine::Ref<engine::GameObject> noVaildHint;
    engine::Ref<engine::ParticleEffect> showEffect;
    bool isPreSetStorage = false;
    bool isHint = false;
    PutStatus _putStatus = PutStatus::NoVaild;

    // The block container (the group's one child) that carries the tray-size scale.
    engine::Transform* container() const;

    void InitWithData(const rules::BlockGroupData* data);
    void OnTheMouseDown();
    // The pick-up itself, for a pointer or the keyboard.
    void PickUp();
    // Its collider takes presses (the tutorial switches off the groups it does not guide).
    bool Pickable() const;
    void OnTheMouseDrag();
    void OnTheMouseUp();
    void DownBlock();
    void Larger();
    void Smaller();
    void RefreshCubeScale();
    void ResetPosition();
    bool EnablePut() const;
    void SetStatus(GroupStatus status);
    void SetCubeStatus(GroupStatus status);
    void SetOriginColor(BlockColorType c);
    void SetTargetColor(BlockColorType c);
    void SetGroupColor(BlockColorType c);
    void SetCubeAlpha(float alpha);
    void SetCubeUp();
    void ShowThisBlockSelected(bool flag);
    void CloseHint();
    engine::Vec3 GetGroupCenter() const;
    // A dialog or an advertisement over the game: a dragged or released group goes home.
    static bool InputBlocked();
    void SetCourseBlock(bool flag);
    void ShowUpEffect();


private:
    void ForCubes(void (Block::*fn)());
    engine::Tween _courseTween;
};

}  // namespace game
