#pragma once
// The 8 x 8 board and its rules: landing squares of a dragged group, the line preview, the put, the clear
// of full rows then columns, scoring, placement search, hints, and the trays (generation). Occupancy is
// mirrored in 64-bit masks so the searches run on the rules core.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/BlockCrush.h"
#include "game/GameTypes.h"
#include "game/rules/Board.h"
#include "game/rules/Generation.h"

namespace game {

class Block;
class BlockGroup;
class Square;

class GameField : public engine::Component {
public:
    static constexpr int rowMax = 8;
    static constexpr int colMax = 8;
    static inline engine::Ref<GameField> inst;

    engine::Vec2 fieldSize{8, 8};
    engine::Vec2 sqSize{0.78f, 0.78f};
    engine::Rect fieldRect;
    std::vector<engine::Ref<engine::Transform>> touchFields;
    engine::Ref<engine::Transform> boardField;
    std::string squareTemplate = "Square";
    std::string groupTemplate = "BlockGroup";
    // One particle template per colour, by colour value.
    std::vector<std::string> crushEffects;
    engine::Vec3 putPos;
    bool isInit = false;
    std::vector<int> _checkPutList;
    std::vector<Square*> _squares;
    std::vector<engine::Ref<BlockGroup>> _cubeGroups;
    std::vector<Block*> _crushList;
    float _adCountDown = 0;
    bool _adIsReady = false;
    BlockCrush _blockCrushes;

    // The game's three colours: the very list of the saved game.
    std::vector<BlockColorType>& vaildColors();

    void Init();
    void InitBoard();
    void GetFieldRect();
    void OnGroupTouched(BlockGroup* group);
    void OnGroupDrag(BlockGroup* group);
    void OnGroupPut(BlockGroup* group);
    void OnCheckShowBlockCrush(BlockGroup* group);
    void ClearShadow();
    void GoCrush(BlockGroup* curPutBlock);
    void RowCrush();
    void ColCrush();
    void SoundAndShow(BlockGroup* curPutBlock);
    void ShowCrushEffect(BlockGroup* curPutBlock, const std::vector<int>& rowForEffects,
                         const std::vector<int>& colForEffects);
    void StatisScore(BlockGroup* curPutBlock);
    void CrushBlock();
    void UpdateGroupStatus(bool isCheckData);
    void CheckPutBlock(BlockGroup* group);
    bool CheckBlockCanCrush(const rules::BlockGroupData* data);
    void CheckRefreshHint();
    Block* CheckSquareBlock(int idx, std::vector<Block*>& tempList);
    // The first square in id order that is free, open and whose hit area holds the point.
    Square* LandingSquare(engine::Vec3 p) const;
    void ResetGameField();
    void ShakeBorad();
    void LoadGameData();

    // The tutorial's boards: blocks (blue) on the listed squares; every square closed or open to drops.
    void InitBoardForCourse(const std::vector<int>& squares);
    void SetAllSquare(bool flag);
    void OpenOneSquareForCourse(int id);

    // Generation.
    void SpawnGroups();
    void AutoSpawnGroup();
    std::vector<const rules::BlockGroupData*> GetFakeRandomVaildBlocks();
    void RefreshBlock(bool isRevival);
    void SpawnGroupForce(int index, int groupId, BlockColorType blockColorType);
    void ShowAD();
    void ResetAD();

    std::vector<engine::Ref<BlockGroup>>& GetCubeGroup() { return _cubeGroups; }
    // The group lying in that tray slot, or null.
    BlockGroup* GroupInSlot(int slot) const;
    std::vector<engine::Ref<BlockGroup>>& GetBlockGroup() { return _cubeGroups; }
    std::vector<engine::Ref<engine::Transform>>& GetTouchField() { return touchFields; }
    std::vector<Square*>& GetSquares() { return _squares; }
    BlockCrush& GetBlockCrush() { return _blockCrushes; }

    // Square -> masks; called by Square whenever its block or that block's marks change.
    void OnSquareChanged(const Square& square);
    const rules::Board& board() const { return _board; }
    // Squares holding a block that is not about to be cleared: what a placement may not cover.
    rules::Mask blocked() const { return _board.filled & ~_preCrush; }
    const rules::Generator& generator();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ForBoardBlocks(void (*fn)(Block&));
    // One frame after the clear: the HUD's combo and score pop-ups.
    engine::Routine ShowUIAfterCrush(int color);
    void CrushLines(bool columns);
    BlockGroup* MakeGroup(int slot, const rules::BlockGroupData* data, BlockColorType color);
    void DestroyTray();

    rules::Board _board;
    rules::Mask _preCrush = 0;
    std::unique_ptr<rules::Generator> _generator;
};

}  // namespace game
