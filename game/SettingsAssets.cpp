/*
 * Registers the puzzle's three settings assets with the resource manager, together with the red
 * envelope configuration and the server setting, in one call.
 */
#include "game/SettingsAssets.h"

#include "net/account_service/VelServerSetting.h"
#include "rewards/RedEnvelopeConfigService.h"

namespace game {

void RegisterSettingsAssets() {
    auto* res = TamoFramework::ResManager::Instance();
    res->RegisterSettingsType<GameSettings>();
    res->RegisterSettingsType<BlockGroupDataService>();
    res->RegisterSettingsType<BlockTypeCtrlService>();
    res->RegisterSettingsType<RedEnvelopeConfigService>();
    res->RegisterSettingsType<MainProject::VelServerSetting>();
}

}  // namespace game
