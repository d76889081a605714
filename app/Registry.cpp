/*
 * Ties the start-up registrations together in one call: the two framework settings types go
 * straight to the resource manager, then the game registers its own.
 */
#include "app/Registry.h"

#include "framework/audio/AudioClipSetting.h"
#include "framework/res/ResManager.h"
#include "framework/settings/ConstantSetting.h"
#include "game/GameTemplates.h"
#include "game/SettingsAssets.h"

void RegisterAll() {
    auto* res = TamoFramework::ResManager::Instance();
    res->RegisterSettingsType<TamoFramework::ConstantSetting>();
    res->RegisterSettingsType<TamoFramework::AudioClipSetting>();
    game::RegisterSettingsAssets();
    game::RegisterGameTemplates();
}
