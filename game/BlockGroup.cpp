/*
 * Builds a piece from its shape data and carries it from tray slot to board. A press enlarges the
 * blocks and lifts them, each drag step moves the group and raises GroupDragEvent, and the release
 * either raises GroupPutEvent or slides the group home. This code only reads TargetSquares, and of
 * each block's ParentSquare it does no more than clear it at creation; the release depends on both
 * being up to date by then.
 */
#include "game/BlockGroup.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/input/Input.h"
#include "framework/popup/PopupManager.h"
#include "framework/res/PoolManager.h"
#include "game/Block.h"
#include "game/CourseManager.h"
#include "game/GameDataManager.h"
#include "game/GameField.h"
#include "game/GameSaveDataManager.h"
#include "game/GameExtension.h"
#include "game/Square.h"
#include "game/UserGameDataManager.h"
#include "platform/AdManager.h"

namespace game {

namespace {
bool IsGameing() { return GameDataManager::gameProcess() == GameProcess::Gameing; }
// The fallback of 0.78 lets a group be laid out while no field exists.
float SquareWidth() {
    GameField* f = GameField::inst.get();
    return f ? f->sqSize.x : 0.78f;
}
}  // namespace

engine::Transform* BlockGroup::container() const {
    return transform()->childCount() > 0 ? transform()->GetChild(0) : transform();
}

void BlockGroup::ForCubes(void (Block::*fn)()) {
    for (Block* b : cubes) (b->*fn)();
}

// Reads the cells row by row and centres them on the container, row 0 on top. With 2 rows, 3
// columns and a square width of 0.78, cell (0, 0) gets LargePos (-0.78, 0.39) and SmallPos (-0.39,
// 0.195).
void BlockGroup::InitWithData(const rules::BlockGroupData* data) {
    Data = data;
    if (!data) return;
    shape = rules::Shape::From(*data);
    const int R = data->row, C = data->column;
    const float w = SquareWidth(), h = w / 2;
    for (int i = 0; i < R; ++i) {
        for (int j = 0; j < C; ++j) {
            auto idx = static_cast<std::size_t>(i * C + j);
            // A cell that is not 1, or that lies beyond the end of the data, is a hole in the
            // shape.
            if (idx >= data->data.size() || data->data[idx] != 1) continue;
            Block* b = TamoFramework::PoolManager::Instance()->CreateObject<Block>(true, nullptr, "");
            if (!b) continue;
            b->transform()->SetParent(container(), false);
            b->Delta = {i, j};
            b->SmallPos = {h * (j - (C - 1) / 2.f), h * ((R - 1) / 2.f - i), 0};
            b->LargePos = {w * (j - (C - 1) / 2.f), w * ((R - 1) / 2.f - i), 0};
            b->transform()->SetLocalPosition(b->SmallPos);
            b->transform()->SetLocalRotationZ(0);
            b->transform()->SetLocalScale({0.5f, 0.5f, 0});
            b->SetBlockType(BlockType::Normal, true);
            b->SetStatus(GroupStatus::Enable);
            // A block from the pool may still point to its last square, which EnablePut would take
            // for a landing.
            b->ParentSquare = nullptr;
            cubes.push_back(b);
        }
    }
    RefreshCubeScale();
    ShowUpEffect();
}

// A side of 5 wins over a side of 4, so a 4 by 5 piece gets 0.7. With neither, the scale is left
// as it is, which is why Smaller sets it to 1 first.
void BlockGroup::RefreshCubeScale() {
    if (!Data) return;
    const int R = Data->row, C = Data->column;
    if (R == 5 || C == 5)
        container()->SetLocalScale({0.7f, 0.7f, 1});
    else if (R == 4 || C == 4)
        container()->SetLocalScale({0.85f, 0.85f, 1});
}

bool BlockGroup::InputBlocked() {
    return AdMask::isMasking || (TamoFramework::PopupManager::inst && TamoFramework::PopupManager::inst->IsShowing());
}

void BlockGroup::OnTheMouseDown() {
    if (engine::Input::UiHit(engine::Input::mousePosition()) || !IsGameing()) return;
    PickUp();
}

bool BlockGroup::Pickable() const {
    auto* box = gameObject()->GetComponent<engine::BoxCollider2D>();
    return box && box->enabled();
}

void BlockGroup::PickUp() {
    // Rewinding before the kill puts a pulsing group back to its starting scale instead of
    // freezing it mid-pulse.
    engine::Tween::RewindTarget(transform());
    engine::Tween::KillTarget(transform());
    DownBlock();
}

void BlockGroup::DownBlock() {
    GameExtension::PlaySound(SoundType::game_puzzlesCatch);
    // Enlarging comes before the event, so listeners find the blocks at their dragged size and
    // place.
    Larger();
    GroupTouchedEvent(this);
    if (IsCourse) SetCourseBlock(false);
    if (OnFirstPutCourse()) CourseManager::Instance()->CloseCourse();
}

void BlockGroup::Larger() {
    container()->SetLocalScale({1, 1, 1});
    const float sqY = GameField::inst ? GameField::inst->sqSize.y : 0.78f;
    // Half the shape's height plus the extra lift puts its lower edge tempUpFactor above the
    // group's origin: 2 rows of 0.78 with no extra lift give 0.78.
    tempUpPos = tempUpFactor + sqY * static_cast<float>(Data ? Data->row : 1) * 0.5f;
    for (Block* b : cubes) {
        b->transform()->SetLocalScale({0.95f, 0.95f, 0});
        b->transform()->SetLocalPosition(b->LargePos + engine::Vec3{0, tempUpPos, 0});
        b->Up();
    }
}

void BlockGroup::Smaller() {
    container()->SetLocalScale({1, 1, 1});
    for (Block* b : cubes) {
        b->transform()->SetLocalScale({0.5f, 0.5f, 0});
        b->transform()->SetLocalPosition(b->SmallPos);
        b->Down();
    }
    RefreshCubeScale();
}

void BlockGroup::OnTheMouseDrag() {
    if (InputBlocked()) {
        ResetPosition();
        return;
    }
    if (!IsGameing() || isPreSetStorage || !Data) return;
    GameField* field = GameField::inst.get();
    engine::Camera* cam = engine::Camera::main();
    if (!field || !cam) return;
    for (Block* b : cubes) b->SetColor(engine::Color::white());
    engine::Vec2 pointer = engine::Input::mousePosition();
    engine::Vec3 p = cam->ScreenToWorldPoint({pointer.x, pointer.y, 0});

    // With this habit the lift grows with the height above the slot: at y = 3.5 the factor is 1.
    // Outside the range between slot and field top it keeps its last value.
    if (UserGameDataManager::Instance()->data.operationHabit == 0) {
        float y = transform()->localPosition().y;
        float slotY = transform()->parent() ? transform()->parent()->position().y : 0;
        float top = field->fieldRect.y + field->fieldRect.height;
        if (y > 0 && y < top - slotY) tempUpFactor = y / 3.5f;
    }
    // Must follow the new factor and precede the clamp, which uses the tempUpPos computed here.
    Larger();
    const engine::Rect& r = field->fieldRect;
    const float halfW = field->sqSize.x * static_cast<float>(Data->column - 1) * 0.5f;
    const float halfH = field->sqSize.y * static_cast<float>(Data->row - 1) * 0.5f;
    // halfW reaches to the centres of the outer columns, so those centres, not the block edges,
    // stop at the field's sides. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp requires.
    float x = std::clamp(p.x, r.x + halfW, std::max(r.x + halfW, r.x + r.width - halfW));
    // The blocks ride tempUpPos above the group, so the limit is lowered by that much as well, and
    // the top row's centres stop at the field's top.
    float y = std::clamp(p.y, -10.f, std::max(-10.f, r.y + r.height - halfH - tempUpPos));
    transform()->SetPosition({x, y, 0});
    // Raised after the move, so listeners read the blocks' new positions.
    GroupDragEvent(this);
}

void BlockGroup::OnTheMouseUp() {
    if (InputBlocked()) {
        ResetPosition();
        return;
    }
    if (!IsGameing()) return;
    for (Block* b : cubes) {
        b->SetColor(engine::Color::white());
        b->Down();
    }
    GameField* field = GameField::inst.get();
    engine::Ref<BlockGroup> self = this;
    // Decided by the ParentSquare links as they stand at the release; the drop position is not
    // examined again here.
    if (!EnablePut()) {
        if (OnFirstPutCourse()) CourseManager::Instance()->CheckCourse();
        ResetPosition();
    } else {
        GameExtension::PlaySound(SoundType::game_puzzlesPut);
        GroupPutEvent(this);
        // A guided put ends the highlighting of all groups in the tray and does not count as a
        // step.
        if (IsCourse) {
            if (field)
                for (auto& g : field->GetCubeGroup())
                    if (g) {
                        g->SetCourseBlock(false);
                        g->IsCourse = false;
                    }
        } else {
            ++GameSaveDataManager::Instance()->data.step;
        }
    }
    // Runs after a failed put too, since the drag may have changed the looks on the board.
    if (field) {
        for (auto& g : field->GetCubeGroup()) {
            if (!g) continue;
            g->CloseHint();
            g->_putStatus = g->TargetSquares.empty() ? PutStatus::NoVaild : PutStatus::Vaild;
        }
        // Only the first group marked as a hint shows its target squares.
        for (auto& g : field->GetCubeGroup())
            if (g && g->isHint) {
                g->ShowThisBlockSelected(true);
                break;
            }
        for (Square* s : field->GetSquares())
            if (Block* b = s->block.get()) b->SetStatus(GroupStatus::Enable);
    }
    // The next pick-up starts without the extra lift of this drag.
    tempUpFactor = 0;
}

void BlockGroup::ResetPosition() {
    engine::Tween::LocalMove(transform(), {0, 0, 0}, 0.3f);
    Smaller();
}

// The empty check is needed because all_of is true for an empty range, which would let a group
// without blocks be put.
bool BlockGroup::EnablePut() const {
    return !cubes.empty() && std::all_of(cubes.begin(), cubes.end(), [](Block* b) { return bool(b->ParentSquare); });
}

void BlockGroup::SetStatus(GroupStatus status) {
    Status = status;
    for (Block* b : cubes) b->SetStatus(status);
}

// Changes the blocks' look only; Status keeps its value, unlike with SetStatus.
void BlockGroup::SetCubeStatus(GroupStatus status) {
    for (Block* b : cubes) b->SetStatus(status);
}

void BlockGroup::SetOriginColor(BlockColorType c) {
    for (Block* b : cubes) b->SetOriginColor(c);
}

void BlockGroup::SetTargetColor(BlockColorType c) {
    for (Block* b : cubes) b->SetCubeColor(c);
}

void BlockGroup::SetGroupColor(BlockColorType c) { SetTargetColor(c); }

void BlockGroup::SetCubeAlpha(float alpha) {
    for (Block* b : cubes) b->SetColor(engine::Color::white().WithAlpha(alpha));
}

void BlockGroup::SetCubeUp() { ForCubes(&Block::Up); }

void BlockGroup::ShowThisBlockSelected(bool flag) {
    for (Square* s : TargetSquares) s->ShowSelected(flag);
}

void BlockGroup::CloseHint() {
    if (vaildHint) vaildHint->SetActive(false);
    if (noVaildHint) noVaildHint->SetActive(false);
}

engine::Vec3 BlockGroup::GetGroupCenter() const {
    if (cubes.empty()) return transform()->position();
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
    for (Block* b : cubes) {
        engine::Vec3 p = b->transform()->position();
        xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    }
    return {(xMin + xMax) / 2, (yMin + yMax) / 2, 0};
}

void BlockGroup::SetCourseBlock(bool flag) {
    if (flag) {
        _courseTween = engine::Tween::Scale(transform(), 1.05f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
        SetCubeStatus(GroupStatus::Bright);
    } else {
        // The pulse loops without end, so it is rewound first to restore the scale, then killed.
        _courseTween.Rewind();
        _courseTween.Kill();
        SetCubeStatus(GroupStatus::Enable);
    }
}

void BlockGroup::ShowUpEffect() {
    if (!showEffect) return;
    showEffect->gameObject()->SetActive(true);
    showEffect->Play();
}

}  // namespace game
