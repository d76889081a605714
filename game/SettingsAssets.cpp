#include "game/SettingsAssets.h"

namespace game {

void RegisterSettingsAssets() {
    auto* res = TamoFramework::ResManager::Instance();
    res->RegisterSettingsType<GameSettings>();
    res->RegisterSettingsType<BlockGroupDataService>();
    res->RegisterSettingsType<BlockTypeCtrlService>();
}

}  // namespace game
