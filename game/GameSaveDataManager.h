#pragma once
// Owns the saved game. Before every write it captures the board and the tray, or writes an empty game
// when the tutorial is not finished or the game is over.
#include "framework/data/DataSingleton.h"
#include "game/GameSaveData.h"

namespace game {

class GameSaveDataManager : public TamoFramework::DataSingleton<GameSaveDataManager, GameSaveData> {
public:
    GameSaveData Default() override { return {}; }

protected:
    void OnPreSave() override;
};

}  // namespace game
