/*
 * Drives the tutorial from two entries of the player's profile: courseFlags, which tells whether
 * it is passed, and tutorialStep, which is -1 before the first guided put, 0 before the second and
 * 1 after it. Inits lays the first board. GameField calls CheckCourseFinish after a put, which
 * advances the step and either prepares the second board or ends the tutorial. CheckCourse
 * restarts the routine that parks a copy of the next tray group and moves a finger over the board.
 * GameField also asks the two verdict functions, to skip scoring and its own dealing.
 */
#include "game/CourseManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/input/BoxCollider2D.h"
#include "framework/popup/PopupManager.h"
#include "framework/res/ResManager.h"
#include "game/Block.h"
#include "game/BlockGroup.h"
#include "game/Course.h"
#include "game/GameField.h"
#include "game/GameSaveDataManager.h"
#include "game/Square.h"
#include "game/UserGameDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "platform/AdManager.h"
#include "platform/PlatformDataHelper.h"
#include "platform/PlatformHelper.h"
#include "platform/TrackManager.h"
#include "rewards/NewPlayerRed.h"

namespace game {

namespace {
// The first board leaves column 3 of rows 3 to 5 free for shape 4 (a bar of three down); the second,
// row 3 of columns 3 to 6 for shape 17 (a bar of four across).
constexpr int kFirstTargets[] = {27, 35, 43};
constexpr int kSecondTargets[] = {27, 28, 29, 30};
// The tray of the first board, by slot.
constexpr int kTrayShapes[] = {4, 17, 9};
constexpr BlockColorType kTrayColors[] = {BlockColorType::green, BlockColorType::orange,
                                          BlockColorType::blue};
constexpr float kFingerSeconds = 1.f;
constexpr float kRedBorderDelay = 1.f;

UserGameData& User() {
    return UserGameDataManager::Instance()->data;
}

// Skips empty references. GameField takes a group out of the list before it calls
// CheckCourseFinish, so after the first guided put this returns the next group of the tray.
BlockGroup* FirstTrayGroup(GameField& field) {
    for (auto& g : field.GetCubeGroup())
        if (g) return g.get();
    return nullptr;
}

void SetPickable(BlockGroup* group, bool flag) {
    if (!group) return;
    if (auto* box = group->gameObject()->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(flag);
}

void Recolour(GameField& field, int id, BlockColorType color) {
    if (Block* b = field.GetSquares()[static_cast<std::size_t>(id)]->block.get()) b->SetOriginColor(color);
}

engine::Vec3 SlotPosition(GameField& field, int slot) {
    auto& slots = field.GetTouchField();
    return slot < static_cast<int>(slots.size()) && slots[static_cast<std::size_t>(slot)]
               ? slots[static_cast<std::size_t>(slot)]->position()
               : engine::Vec3{};
}

engine::Vec3 SquarePosition(GameField& field, int id) {
    return field.GetSquares()[static_cast<std::size_t>(id)]->transform()->position();
}
}  // namespace

// For FirstPut this is the exact opposite of FirstPutCoursePassed, but asking may also create the
// overlay, through IsOnCourse.
bool OnFirstPutCourse() {
    CourseManager* m = CourseManager::Instance();
    return m && m->IsOnCourse(CourseType::FirstPut);
}

bool FirstPutCoursePassed() {
    CourseManager* m = CourseManager::Instance();
    return !m || m->IsCoursePass(CourseType::FirstPut);
}

void CourseManager::Inits() {
    // A game that came back from the file was played past the tutorial, whatever a damaged profile says.
    if (GameSaveDataManager::Instance()->data.isSaved && !IsCoursePass(CourseType::FirstPut)) {
        // The step is raised to at least 1 so that DelayFirstCourse, which stops at any step above
        // 0, shows no finger in a restored game.
        User().tutorialStep = std::max(User().tutorialStep, 1);
        PassCourse(CourseType::FirstPut);
    }
    GameField* field = GameField::inst.get();
    if (field && field->isInit && IsOnCourse(CourseType::FirstPut)) {
        User().tutorialStep = -1;
        UserGameDataManager::Instance()->Save();
        std::vector<int> blocks;
        // Rows 3 to 5 are ids 24 to 47. Leaving out 27, 35 and 43, whose remainder by 8 is 3,
        // gives 21 blocks, so the bar of three completes three rows at once.
        for (int id = 24; id <= 47; ++id)
            if (id % 8 != 3) blocks.push_back(id);
        field->InitBoardForCourse(blocks);
        for (int slot = 0; slot < 3; ++slot)
            field->SpawnGroupForce(slot, kTrayShapes[slot], kTrayColors[slot]);
        // Only the group in slot 0 may be picked up; CheckCourseFinish frees the next one after
        // the put.
        for (int slot = 1; slot < 3; ++slot)
            if (slot < static_cast<int>(field->GetCubeGroup().size()))
                SetPickable(field->GetCubeGroup()[static_cast<std::size_t>(slot)].get(), false);
        // All squares are closed first and the targets opened after; the other way round would
        // close the targets again.
        field->SetAllSquare(false);
        for (int id : kFirstTargets) field->OpenOneSquareForCourse(id);
        for (int id = 24; id <= 47; ++id)
            Recolour(*field, id,
                     id < 32   ? BlockColorType::blue
                     : id < 40 ? BlockColorType::green
                               : BlockColorType::orange);
    }
    CheckCourse();
}

// Asking has a side effect: the first time the tutorial is found unplayed, the overlay and the
// template for MakeCopy are created, and later calls reuse them.
bool CourseManager::IsOnCourse(CourseType type) {
    if (static_cast<int>(type) > static_cast<int>(CourseType::FirstPut) || IsCoursePass(type)) return false;
    auto* res = TamoFramework::ResManager::Instance();
    if (!course) course = res->CreateEntity<Course>("Course", transform());
    if (!blockGroup) {
        blockGroup = res->CreateEntity<BlockGroup>("Block Group", transform());
        if (blockGroup) blockGroup->gameObject()->SetActive(false);  // a template: never shown, never touched
    }
    return true;
}

bool CourseManager::IsCoursePass(CourseType type) const {
    const auto index = static_cast<std::size_t>(type);
    const auto& flags = User().courseFlags;
    return index < flags.size() && flags[index] == 1;
}

void CourseManager::PassCourse(CourseType type) {
    auto& flags = User().courseFlags;
    const auto index = static_cast<std::size_t>(type);
    if (flags.size() <= index) flags.resize(index + 1, 0);
    flags[index] = 1;
    UserGameDataManager::Instance()->Save();
}

void CourseManager::CheckCourse() {
    CloseCourse();
    StopRoutine(_courseCor);
    _courseCor = StartRoutine(DelayFirstCourse());
}

void CourseManager::CloseCourse() {
    if (Course* c = course.get()) c->CloseCourse();
}

void CourseManager::CheckCourseFinish() {
    CloseCourse();
    if (!IsOnCourse(CourseType::FirstPut)) return;
    CloseCourse();
    GameField* field = GameField::inst.get();
    if (!field) return;
    // A reference into the profile: -1 becomes 0 after the first put and 1 after the second, and
    // the Save at the end writes it.
    int& step = User().tutorialStep;
    ++step;
    SetPickable(FirstTrayGroup(*field), true);
    if (step == 0) {
        StartRoutine(DelaySpwan());
        CheckCourse();
        GameTrackHelper::Guide(0);
    } else if (step == 1) {
        AdManager::Instance()->ShowBanner(false);
        // From here FirstPutCoursePassed is true, so GameField's put handler, which made this
        // call, goes on with its usual check of the tray instead of returning early.
        PassCourse(CourseType::FirstPut);
        field->SetAllSquare(true);
        field->RefreshBlock(false);
        GameTrackHelper::Guide(1);
        Invoke([this] { ShowRedBorder(); }, kRedBorderDelay);
    }
    UserGameDataManager::Instance()->Save();
}

void CourseManager::ShowRedBorder() {
    if (!PlatformDataHelper::IsRedVersion()) return;
    if (CpDataManager::Instance()->data.game.nuserRedData.isNuserRed) {
        TamoFramework::PopupManager::Instance()->Show<RedEnvelopeBorderForFirst>();
        return;
    }
    if (CpPlatformHelper::instance) CpPlatformHelper::instance->GoSignIn();
}

engine::Routine CourseManager::DelayFirstCourse() {
    co_await engine::NextFrame();
    GameField* field = GameField::inst.get();
    const int step = User().tutorialStep;
    if (!field || !course || step > 0) co_return;
    MakeCopy();
    if (User().operationHabit != 0) co_return;  // the regular habit: the copy stays parked, no finger
    // Square 59 is column 3 of row 7, below the target bar in the same column. For the second move
    // the midpoint of 44 and 45 lies between columns 4 and 5, the middle of columns 3 to 6.
    if (step == -1)
        course->OnCourseForSingleFingerMove(SlotPosition(*field, 0), SquarePosition(*field, 59),
                                            kFingerSeconds);
    else
        course->OnCourseForSingleFingerMove(SlotPosition(*field, 1),
                                            (SquarePosition(*field, 44) + SquarePosition(*field, 45)) * 0.5f,
                                            kFingerSeconds);
}

void CourseManager::MakeCopy() {
    GameField* field = GameField::inst.get();
    BlockGroup* first = field ? FirstTrayGroup(*field) : nullptr;
    if (!first || !first->Data || first->cubes.empty() || !blockGroup || !course) return;
    engine::GameObject* go = engine::Instantiate(blockGroup->gameObject(), nullptr);
    auto* copy = go ? go->GetComponent<BlockGroup>() : nullptr;
    if (!copy) return;
    go->SetActive(true);
    go->transform()->SetPosition(Course::kParked);
    go->transform()->SetLocalRotationZ(0);
    copy->InitWithData(first->Data);
    SetPickable(copy, false);
    copy->Larger();
    copy->SetTargetColor(first->cubes.front()->blockColorType);
    copy->SetCubeAlpha(0.7f);
    course->sthOnFinger = copy;
}

engine::Routine CourseManager::DelaySpwan() {
    auto boardEmpty = [] {
        GameField* f = GameField::inst.get();
        if (!f) return true;
        for (Square* s : f->GetSquares())
            if (s->block) return false;
        return true;
    };
    // The blocks of the first move must be gone before the next board is laid. With no field the
    // condition also holds, so the wait ends and the check after it leaves.
    co_await engine::Until(boardEmpty);
    GameField* field = GameField::inst.get();
    if (!field) co_return;
    std::vector<int> blocks;
    // Seven rows of four columns give 28 blocks, with only row 3 missing from columns 3 to 6. The
    // bar laid on 27 to 30 therefore completes four columns at once.
    for (int row = 0; row < 8; ++row)
        for (int col = 3; col <= 6; ++col)
            if (row != 3) blocks.push_back(row * 8 + col);
    field->InitBoardForCourse(blocks);
    field->SetAllSquare(false);
    for (int id : kSecondTargets) field->OpenOneSquareForCourse(id);
    constexpr BlockColorType byColumn[] = {BlockColorType::blue, BlockColorType::green,
                                           BlockColorType::orange, BlockColorType::pink};
    // The column picks the colour: id 45 is in column 5, and 45 % 8 - 3 = 2 gives orange. The ids
    // hold columns 3 to 6 only, which keeps the index within 0 to 3.
    for (int id : blocks) Recolour(*field, id, byColumn[id % 8 - 3]);
}

}  // namespace game
