#pragma once
// Owns the saved game. Before every write it captures the board and the tray; when the tutorial is not
// finished or the game is over it stores an empty game instead, and the game in memory stays as it is.
#include "framework/data/DataSingleton.h"
#include "game/GameSaveData.h"

namespace game {

class GameSaveDataManager : public TamoFramework::DataSingleton<GameSaveDataManager, GameSaveData> {
public:
    GameSaveData Default() override { return {}; }

protected:
    void OnPreSave() override;
    bool StoresDefault() override;
};

}  // namespace game
