/*
 * Describes the record that GameSaveDataManager refills from the board and tray before a write.
 * GameSaveData is the whole; its two lists hold the small records, and the other fields are kept
 * up to date during play.
 */
#pragma once
// The game in progress: board, tray, score and every per-game counter.
#include <vector>

#include "engine/store/Record.h"
#include "framework/data/DataBase.h"
#include "game/GameTypes.h"

namespace game {

// Written only for squares holding a block, so a free square is one whose id is absent.
struct SquareSaveData {
    int id = 0;
    BlockColorType colorType = BlockColorType::blue;
    BP_RECORD(SquareSaveData, 1, id, colorType)
};

// The id names a shape, not a square; the colour is taken from the group's first cube.
struct BlockSaveData {
    int id = 0;
    BlockColorType colorType = BlockColorType::blue;
    BP_RECORD(BlockSaveData, 1, id, colorType)
};

struct GameSaveData : TamoFramework::DataBase {
    std::vector<SquareSaveData> squareData;
    std::vector<BlockSaveData> blockData;
    int curScore = 0;
    int reliveTimes = 0;
    // GameField::vaildColors hands out this very list, and new trays draw their colours from it.
    std::vector<BlockColorType> validColors;
    bool isShowTopScoreAnim = false;
    bool isShowWeeklyTopScoreAnim = false;
    int difficultScore = 0;
    int totalCrush = 0;
    int tempCrushCnt = 0;
    int lots_crush2 = 0;
    int lots_crush3 = 0;
    int lots_crush4 = 0;
    int continueCrush = -1;
    int refreshItem = 0;
    int videoForItemCnt = 0;
    int step = 0;
    bool isLoseOnce = false;
    GameProcess gameProcess = GameProcess::Gameing;
    std::vector<int> encourageShows;
    bool isShowStartRed = false;
    // False until the first capture of the board, which is how a new game is told from a resumed
    // one.
    bool isSaved = false;

    BP_RECORD(GameSaveData, 1, squareData, blockData, curScore, reliveTimes, validColors, isShowTopScoreAnim,
              isShowWeeklyTopScoreAnim, difficultScore, totalCrush, tempCrushCnt, lots_crush2, lots_crush3,
              lots_crush4, continueCrush, refreshItem, videoForItemCnt, step, isLoseOnce, gameProcess,
              encourageShows, isShowStartRed, isSaved)
};

}  // namespace game
