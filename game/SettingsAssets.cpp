#include "game/SettingsAssets.h"

#include "rewards/RedEnvelopeConfigService.h"

namespace game {

void RegisterSettingsAssets() {
    auto* res = TamoFramework::ResManager::Instance();
    res->RegisterSettingsType<GameSettings>();
    res->RegisterSettingsType<BlockGroupDataService>();
    res->RegisterSettingsType<BlockTypeCtrlService>();
    res->RegisterSettingsType<RedEnvelopeConfigService>();
}

}  // namespace game
