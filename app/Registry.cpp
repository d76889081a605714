#include "app/Registry.h"

#include "framework/res/ResManager.h"
#include "framework/settings/ConstantSetting.h"
#include "game/SettingsAssets.h"

void RegisterAll() {
    auto* res = TamoFramework::ResManager::Instance();
    res->RegisterSettingsType<TamoFramework::ConstantSetting>();
    game::RegisterSettingsAssets();
}
