/*
 * Runs the board and the tray while groups are dragged and put. The squares hold the blocks;
 * _board and _preCrush mirror them as bit masks, updated in OnSquareChanged, and the rules core
 * works on the board's masks. A drag finds a landing square for each cube and previews the lines
 * that would fill. A put lays the cubes, marks full lines, scores, crushes, lets the tutorial
 * advance, and then checks whether the rest of the tray still fits or deals a new one. InitBoard
 * must have built the squares before other methods index them.
 */
#include "game/GameField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/render/ParticleEffect.h"
#include "framework/res/PoolManager.h"
#include "framework/res/ResManager.h"
#include "game/Block.h"
#include "game/BlockGroup.h"
#include "game/CourseManager.h"
#include "game/EngineRandom.h"
#include "game/GameDataManager.h"
#include "game/GameSaveDataManager.h"
#include "game/GameExtension.h"
#include "game/SettingsAssets.h"
#include "game/Square.h"
#include "game/UserGameDataManager.h"
#include "game/rules/Scoring.h"
#include "rewards/CpGameCtr.h"
#include "screens/GameUIManager.h"

namespace game {

void GameField::Awake() { inst = this; }

void GameField::OnEnable() {
    // The events are static and can outlive this field. Each handler is registered under this, the
    // key OnDisable removes it by; left in place, a handler would call into a destroyed field.
    BlockGroup::GroupTouchedEvent.Add([this](BlockGroup* g) { OnGroupTouched(g); }, this);
    BlockGroup::GroupDragEvent.Add([this](BlockGroup* g) { OnGroupDrag(g); }, this);
    BlockGroup::GroupPutEvent.Add([this](BlockGroup* g) { OnGroupPut(g); }, this);
}

void GameField::OnDisable() {
    BlockGroup::GroupTouchedEvent.Remove(static_cast<const void*>(this));
    BlockGroup::GroupDragEvent.Remove(static_cast<const void*>(this));
    BlockGroup::GroupPutEvent.Remove(static_cast<const void*>(this));
}

void GameField::Update() {
    // Counts up, whatever its name says. OnGroupPut acts on the flag when the tray is used up, not
    // in the middle of one.
    _adCountDown += engine::Time::deltaTime();
    if (_adCountDown >= static_cast<float>(GameSettings::Instance()->gameAdLimit.gameTime)) _adIsReady = true;
}

std::vector<BlockColorType>& GameField::vaildColors() { return GameSaveDataManager::Instance()->data.validColors; }

const rules::Generator& GameField::generator() {
    if (!_generator)
        _generator = std::make_unique<rules::Generator>(*BlockGroupDataService::Instance(), *BlockTypeCtrlService::Instance());
    return *_generator;
}

void GameField::OnSquareChanged(const Square& square) {
    const int id = square.id;
    // One bit for each square: id 27 is bit 27. The shift starts from a Mask because ids run to
    // 63, too far for a plain int. All three masks are cleared first, so an emptied square leaves
    // nothing behind.
    const rules::Mask bit = rules::Mask{1} << id;
    _board.filled &= ~bit;
    _board.fixed &= ~bit;
    _preCrush &= ~bit;
    if (Block* b = square.block.get()) {
        _board.Set(id, b->blockType);
        if (b->isPreCrush) _preCrush |= bit;
    }
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything. Empty squares
// are skipped.
void GameField::ForBoardBlocks(void (*fn)(Block&)) {
    for (Square* s : _squares)
        if (Block* b = s->block.get()) fn(*b);
}

void GameField::Init() {
    GameExtension::PlaySound(SoundType::new_game);
    // Comes before LoadGameData because it may reset the saved game, when that was left during a
    // revival offer.
    if (GameDataManager* gdm = GameDataManager::inst.get()) gdm->Inits();
    InitBoard();
    LoadGameData();
    UpdateGroupStatus(false);
}

void GameField::InitBoard() {
    if (!isInit) {
        isInit = true;
        const float X = fieldSize.x, Y = fieldSize.y, w = sqSize.x, h = sqSize.y;
        for (int i = 0; i < rowMax; ++i) {
            for (int j = 0; j < colMax; ++j) {
                auto* sq = TamoFramework::ResManager::Instance()->CreateEntity<Square>(squareTemplate, boardField.get());
                if (!sq) {
                    engine::LogF("GameField: no square template named {}", squareTemplate);
                    return;
                }
                sq->id = i * colMax + j;
                // Centres the grid on its parent, with row 0 at the top. With a fieldSize of 8 by
                // 8, column 0 lies at -3.5 widths and column 7 at 3.5, and row 0 at 3.5 heights.
                sq->transform()->SetLocalPosition({w * (j - (X - 1) / 2), h * ((Y - 1) / 2 - i), 0});
                sq->transform()->SetLocalRotationZ(0);
                sq->transform()->SetLocalScale({1, 1, 1});
                sq->Delta = {i, j};
                // The world scale includes the parents and the local scale set just above, so the
                // hit size has to be taken after both.
                engine::Vec3 scale = sq->transform()->lossyScale();
                sq->hitSize = {sqSize.x * scale.x, sqSize.y * scale.y};
                _squares.push_back(sq);
            }
        }
        GetFieldRect();
        return;
    }
    for (Square* s : _squares) {
        s->ShowSelected(false);
        if (Block* b = s->block.get()) {
            TamoFramework::PoolMgrExternal::Recycle(b->gameObject());
            s->SetBlock(nullptr);
        }
    }
}

void GameField::GetFieldRect() {
    if (_squares.empty()) return;
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
    for (Square* s : _squares) {
        engine::Vec3 p = s->transform()->position();
        xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    }
    // Spans the centres of the outer squares, not their edges: eight columns one unit apart give a
    // width of 7.
    fieldRect = {xMin, yMin, xMax - xMin, yMax - yMin};
}

void GameField::ClearShadow() {
    for (Square* s : _squares) s->ShowShadow(false);
}

void GameField::OnGroupTouched(BlockGroup* group) {
    for (Square* s : _squares) s->ShowSelected(false);
    if (group->isHint) group->ShowThisBlockSelected(true);
    _checkPutList.clear();
}

void GameField::OnGroupDrag(BlockGroup* group) {
    bool valid = true;
    // No early exit on a miss: each cube gets its ParentSquare renewed, so none keeps the square
    // of an earlier position.
    for (Block* cube : group->cubes) {
        cube->ParentSquare = nullptr;
        cube->Up();
        cube->ParentSquare = LandingSquare(cube->transform()->position());
        valid = valid && cube->ParentSquare;
    }
    // One cube without a square spoils the whole landing; the colours and shadows of the last
    // preview are taken back.
    if (!valid) {
        ForBoardBlocks([](Block& b) {
            b.SetCubeColor(b.originColorType);
            b.SetStatus(GroupStatus::Enable);
        });
        _checkPutList.clear();
        ClearShadow();
        return;
    }
    ClearShadow();
    for (Block* cube : group->cubes) cube->ParentSquare->ShowShadow(true);

    // A group can move a little and still cover the same squares. Ids are compared cube by cube in
    // order, and an equal list skips the repainting below.
    bool same = !_checkPutList.empty() && _checkPutList.size() == group->cubes.size();
    for (std::size_t k = 0; same && k < group->cubes.size(); ++k)
        same = _checkPutList[k] == group->cubes[k]->ParentSquare->id;
    if (same) return;

    _checkPutList.clear();
    // Original colours come back before the new preview, or blocks of a line that no longer fills
    // would keep the group's colour.
    ForBoardBlocks([](Block& b) { b.SetCubeColor(b.originColorType); });
    for (Block* cube : group->cubes) _checkPutList.push_back(cube->ParentSquare->id);
    ForBoardBlocks([](Block& b) { b.SetStatus(GroupStatus::Enable); });
    OnCheckShowBlockCrush(group);
}

Square* GameField::LandingSquare(engine::Vec3 p) const {
    if (_squares.size() != static_cast<std::size_t>(rowMax * colMax)) return nullptr;
    // The grid is regular (it moves only as a whole, when shaken): only the squares around the nearest
    // one can hold the point, and they are tried in id order as a scan of all 64 would.
    const engine::Vec3 origin = _squares[0]->transform()->position();
    const float dx = _squares[1]->transform()->position().x - origin.x;
    const float dy = origin.y - _squares[colMax]->transform()->position().y;
    if (dx <= 0 || dy <= 0) return nullptr;
    // Rounds to the nearest column and row. With the origin at 0, 0 and a spacing of 1, the point
    // 2.4, -3.6 gives column 2 and row 4, so rows 3 to 5 of columns 1 to 3 are tried. A point far
    // outside leaves the loops empty: for column 20 the inner one would run from 19 to 7.
    const int col = static_cast<int>(std::floor((p.x - origin.x) / dx + 0.5f));
    const int row = static_cast<int>(std::floor((origin.y - p.y) / dy + 0.5f));
    for (int r = std::max(0, row - 1); r <= std::min(rowMax - 1, row + 1); ++r)
        for (int c = std::max(0, col - 1); c <= std::min(colMax - 1, col + 1); ++c) {
            Square* s = _squares[static_cast<std::size_t>(r * colMax + c)];
            if (!s->block && s->isCanPut && s->ContainPos(p)) return s;
        }
    return nullptr;
}

// Looks at the parent, not the list index: a put erases its group from _cubeGroups, so with slot 0
// used up the group of slot 1 moves to index 0.
BlockGroup* GameField::GroupInSlot(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(touchFields.size())) return nullptr;
    for (auto& g : _cubeGroups)
        if (g && g->transform()->parent() == touchFields[static_cast<std::size_t>(slot)].get()) return g.get();
    return nullptr;
}

Block* GameField::CheckSquareBlock(int idx, std::vector<Block*>& tempList) {
    Block* b = _squares[static_cast<std::size_t>(idx)]->block.get();
    if (b) tempList.push_back(b);
    return b;
}

void GameField::OnCheckShowBlockCrush(BlockGroup* group) {
    rules::Mask landing = 0;
    for (int id : _checkPutList) landing |= rules::Mask{1} << id;
    rules::LineSet lines = rules::PreviewLines(_board.filled, landing);
    if (lines.Count() == 0 || group->cubes.empty()) return;
    // A block where a full row and column cross is listed twice. The landing squares are still
    // empty and add nothing, as their cubes belong to the group.
    std::vector<Block*> preview;
    for (int r = 0; r < rowMax; ++r)
        if ((lines.rows >> r) & 1)
            for (int c = 0; c < colMax; ++c) CheckSquareBlock(r * colMax + c, preview);
    for (int c = 0; c < colMax; ++c)
        if ((lines.cols >> c) & 1)
            for (int r = 0; r < rowMax; ++r) CheckSquareBlock(r * colMax + c, preview);
    const BlockColorType color = group->cubes.front()->blockColorType;
    for (Block* b : preview) b->SetCubeColor(color);
    for (Block* b : preview) b->ShowPreCrush();
}

void GameField::OnGroupPut(BlockGroup* group) {
    // Covers the case that the group is destroyed while it is laid and crushed: further down it is
    // touched only if this reference still holds.
    engine::Ref<BlockGroup> alive = group;
    putPos = group->GetGroupCenter();
    for (Block* cube : group->cubes) cube->PutDown();
    GoCrush(group);
    if (alive) {
        if (group->isHint) group->ShowThisBlockSelected(false);
        std::erase_if(_cubeGroups, [group](const engine::Ref<BlockGroup>& g) { return g.get() == group; });
        engine::Destroy(group->gameObject());
    }
    ForBoardBlocks([](Block& b) { b.SetStatus(GroupStatus::Enable); });
    if (CourseManager* course = CourseManager::Instance()) course->CheckCourseFinish();
    if (!FirstPutCoursePassed()) return;  // the tutorial deals its own trays
    bool anyLeft = std::any_of(_cubeGroups.begin(), _cubeGroups.end(), [](auto& g) { return bool(g); });
    // The check that can end the game is made only with a group left, because UpdateGroupStatus
    // would take an empty tray for one where nothing fits.
    if (anyLeft) {
        UpdateGroupStatus(true);
    } else {
        if (_adIsReady) ShowAD();  // the tray is used up: a break for the interstitial that is due
        SpawnGroups();
    }
    CpGameCtr::Instance()->UpdateScore();
}

// The order matters. Both passes mark their lines before CrushBlock runs: a put that fills row 2
// and column 5 shares square 21, and crushing after the rows alone would break the column.
void GameField::GoCrush(BlockGroup* curPutBlock) {
    _blockCrushes = BlockCrush{};
    for (Square* s : _squares) s->ResetCrushStatus();
    _crushList.clear();
    RowCrush();
    ColCrush();
    SoundAndShow(curPutBlock);
    // Still true during the second guided put, because CheckCourseFinish passes the tutorial only
    // after GoCrush has returned.
    if (OnFirstPutCourse()) {  // tutorial moves score nothing
        CrushBlock();
        GameExtension::PlaySound(SoundType::combo0);
        return;
    }
    StatisScore(curPutBlock);
    CrushBlock();
    if (!curPutBlock->cubes.empty()) StartRoutine(ShowUIAfterCrush(static_cast<int>(curPutBlock->cubes.front()->blockColorType)));
}

engine::Routine GameField::ShowUIAfterCrush(int color) {
    co_await engine::NextFrame();
    if (GameUIManager* hud = GameUIManager::inst.get()) hud->ShowUIAfterCrush(color);
}

void GameField::RowCrush() { CrushLines(false); }

void GameField::ColCrush() { CrushLines(true); }

void GameField::CrushLines(bool columns) {
    // Lines are found on the board as laid: marking the rows' blocks does not empty their squares.
    rules::LineSet full = rules::FullLines(_board);
    const std::uint8_t bits = columns ? full.cols : full.rows;
    for (int line = 0; line < 8; ++line) {
        if (!((bits >> line) & 1)) continue;
        ++(columns ? _blockCrushes.col : _blockCrushes.row);
        (columns ? _blockCrushes.colForEffects : _blockCrushes.rowForEffects).push_back(line);
        for (int k = 0; k < 8; ++k) {
            Square* s = _squares[static_cast<std::size_t>(columns ? k * colMax + line : line * colMax + k)];
            // Square 21 is reached from row 2 at k = 5 (2 * 8 + 5) and from column 5 at k = 2.
            // When both lines are full, its count goes up twice and its block is in _crushList
            // twice.
            ++s->preNormalCrushCount;
            if (columns) s->isColCrush = true;
            s->SetBlockPre(true);
            _crushList.push_back(s->block.get());
        }
    }
}

void GameField::SoundAndShow(BlockGroup* curPutBlock) {
    ShowCrushEffect(curPutBlock, _blockCrushes.rowForEffects, _blockCrushes.colForEffects);
}

void GameField::ShowCrushEffect(BlockGroup* curPutBlock, const std::vector<int>& rowForEffects,
                                const std::vector<int>& colForEffects) {
    if (curPutBlock->cubes.empty()) return;
    auto color = static_cast<std::size_t>(curPutBlock->cubes.front()->blockColorType);
    if (color >= crushEffects.size()) return;
    // A pooled effect may have played along a column last time: its turn is set either way.
    auto play = [this, &color](bool column) {
        engine::GameObject* fx = TamoFramework::PoolManager::Instance()->CreateObject(crushEffects[color], true,
                                                                                      transform(), "");
        auto* effect = fx ? fx->GetComponent<engine::ParticleEffect>() : nullptr;
        if (!effect) return static_cast<engine::Transform*>(nullptr);
        constexpr float kQuarter = 1.5707964f;  // the shards turn with the column
        const float turn = column ? kQuarter : 0.f;
        effect->main.startRotation = turn;
        if (auto* rect = fx->transform()->Find("rect"))
            if (auto* r = rect->gameObject()->GetComponent<engine::ParticleEffect>()) r->main.startRotation = turn;
        fx->transform()->SetLocalScale({1, 1, 1});
        fx->transform()->SetLocalRotationZ(column ? 90.f : 0.f);
        effect->Play();
        return fx->transform();
    };
    for (int x : rowForEffects) {
        engine::Transform* fx = play(false);
        if (!fx) return;
        // Any square of the row would do, since only its height is used: for row 2 it is 2 * 8 + 4
        // = 20.
        fx->SetPosition({0, _squares[static_cast<std::size_t>(x * 8 + 4)]->transform()->position().y, 0});
    }
    for (int x : colForEffects) {
        engine::Transform* fx = play(true);
        if (!fx) return;
        fx->SetLocalPosition({_squares[static_cast<std::size_t>(40 + x)]->transform()->position().x, 0, 0});
    }
}

void GameField::StatisScore(BlockGroup* curPutBlock) {
    // Rows and columns add up: one row and two columns make 3 lines. A put that fills none is
    // scored too, with 0 lines.
    _blockCrushes.crushCount = _blockCrushes.row + _blockCrushes.col;
    GameDataManager* gdm = GameDataManager::inst.get();
    if (!gdm) return;  // no game to score
    const rules::MoveScoreResult r = gdm->ScorePut(static_cast<int>(curPutBlock->cubes.size()), _blockCrushes.crushCount);
    if (auto sound = base::ParseEnum<SoundType>(r.sound)) GameExtension::PlaySound(*sound);
    _blockCrushes.score = r.score;
    // The points go in before the display and the records, as both read the new total.
    gdm->AddScore(r.score);
    if (GameUIManager* hud = GameUIManager::inst.get()) hud->SetCurScore(gdm->Data().curScore, r.score);
    gdm->RecordTheTop(false);
}

void GameField::CrushBlock() {
    for (Square* s : _squares) s->CrushBlock();
}

void GameField::UpdateGroupStatus(bool isCheckData) {
    bool anyFits = false;
    for (auto& g : _cubeGroups) {
        if (!g) continue;
        CheckPutBlock(g.get());
        anyFits = anyFits || g->Status != GroupStatus::Disable;
    }
    CheckRefreshHint();
    if (!anyFits && isCheckData) {
        engine::Log("no valid group!");
        if (GameDataManager* gdm = GameDataManager::inst.get()) gdm->CheckOver(false, false);
    }
}

void GameField::CheckPutBlock(BlockGroup* group) {
    rules::PlacementResult r = rules::CheckPutBlock(group->shape, blocked(), EngineRandom::Get());
    // A group marked IsCourse keeps its present status as long as at least one place takes it.
    if (!(group->IsCourse && r.candidates > 0)) group->SetStatus(r.status);
    group->TargetSquares.clear();
    if (r.target >= 0)
        for (int id : rules::TargetSquares(group->shape, r.target))
            group->TargetSquares.push_back(_squares[static_cast<std::size_t>(id)]);
    group->_putStatus = r.putStatus();
}

bool GameField::CheckBlockCanCrush(const rules::BlockGroupData* data) {
    return data && rules::CheckBlockCanCrush(rules::Shape::From(*data), blocked());
}

void GameField::CheckRefreshHint() {
    int D = 0, N = 0;
    for (auto& g : _cubeGroups)
        if (g) {
            ++N;
            D += g->Status == GroupStatus::Disable;
        }
    GameUIManager* hud = GameUIManager::inst.get();
    // Exactly one group still fits: two of three or one of two are disabled. A single group left,
    // or a tray where all are disabled, asks for no hint.
    if ((D == 2 && N == 3) || (D == 1 && N == 2)) {
        if (hud && UserGameDataManager::Instance()->RefreshItemCount() >= 1) hud->RefreshHint();
    } else if (hud) {
        hud->CloseRefreshHint();
    }
    // Marks are cleared on all groups first, and the search below stops at the first OnlyOne, so
    // at most one group carries the hint.
    for (auto& g : _cubeGroups)
        if (g) g->isHint = false;
    for (auto& g : _cubeGroups) {
        if (g && g->Status == GroupStatus::OnlyOne) {
            g->isHint = true;
            g->ShowThisBlockSelected(true);
            break;
        }
    }
}

void GameField::ResetGameField() {
    for (Square* s : _squares)
        if (Block* b = s->block.get()) b->Crush();
}

void GameField::ShakeBorad() {
    engine::Transform* board = boardField.get();
    if (!board) return;
    // A shake may still be running. Ending it and returning to zero first keeps repeated shakes
    // from adding up to a lasting offset.
    engine::Tween::RewindTarget(board);
    engine::Tween::KillTarget(board);
    board->SetLocalPosition({0, 0, 0});
    engine::Tween::ShakePosition(board, 0.4f, 0.1f, 70, 360, false, true).OnComplete([ref = engine::Ref(board)] {
        if (ref) ref->SetLocalPosition({0, 0, 0});
    });
}

void GameField::LoadGameData() {
    GameSaveData& save = GameSaveDataManager::Instance()->data;
    for (const SquareSaveData& sq : save.squareData)
        if (sq.id >= 0 && sq.id < static_cast<int>(_squares.size()))
            _squares[static_cast<std::size_t>(sq.id)]->SpawnBlock(BlockType::Normal, sq.colorType);
    if (save.validColors.empty()) save.validColors = rules::PickGameColors(EngineRandom::Get());
    if (save.blockData.empty()) {
        SpawnGroups();
        return;
    }
    DestroyTray();
    const auto groups = save.blockData;  // SpawnGroupForce may reach the record
    if (groups.size() > touchFields.size())
        engine::LogF("GameField: the saved tray lists {} groups; the first {} are dealt", groups.size(),
                     touchFields.size());
    // With five saved groups and three slots, only the first three are dealt.
    for (std::size_t i = 0; i < std::min(groups.size(), touchFields.size()); ++i) {
        _cubeGroups.emplace_back();
        SpawnGroupForce(static_cast<int>(i), groups[i].id, groups[i].colorType);
    }
}

}  // namespace game
