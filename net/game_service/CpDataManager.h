#pragma once
// The game-service view of the player: the stored record and this run's game configuration.
#include "framework/data/DataSingleton.h"
#include "net/game_service/CpUserData.h"

namespace game {

class CpDataManager : public TamoFramework::DataSingleton<CpDataManager, CpUserData> {
public:
    OnceGameData onceGameData;  // filled by the game configuration answer; empty until then

    CpUserData Default() override { return {}; }
};

}  // namespace game
