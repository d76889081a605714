#include "game/GameSaveDataManager.h"

#include "game/Block.h"
#include "game/BlockGroup.h"
#include "game/GameDataManager.h"
#include "game/GameField.h"
#include "game/Square.h"
#include "game/UserGameDataManager.h"

namespace game {

bool GameSaveDataManager::StoresDefault() {
    // A game that came back from the file was played past the tutorial, whatever a damaged profile says.
    const bool inTutorial = !UserGameDataManager::Instance()->IsFinishTutorial() && !data.isSaved;
    return inTutorial || data.gameProcess == GameProcess::Over || GameDataManager::gameProcess() == GameProcess::Over;
}

void GameSaveDataManager::OnPreSave() {
    if (StoresDefault()) return;
    // No board here, or not yet laid from this record (a quit in the scene's first frame): the record as
    // it was loaded is still the game in progress.
    GameField* field = GameField::inst.get();
    if (!field || !field->isInit) return;
    data.isSaved = true;
    data.squareData.clear();
    for (Square* s : field->GetSquares())
        if (Block* b = s->block.get()) data.squareData.push_back({s->id, b->blockColorType});
    data.blockData.clear();
    for (auto& g : field->GetCubeGroup())
        if (g && g->Data && !g->cubes.empty()) data.blockData.push_back({g->Data->id, g->cubes.front()->blockColorType});
}

}  // namespace game
