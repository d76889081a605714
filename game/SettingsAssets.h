#pragma once
// The puzzle's three settings assets: the rules core's records, found by type name like every settings
// asset (assets/settings/<TypeName>.json, or the defaults when none ships). Each reads through the rules
// record's ReadJson, found through its base.
#include "framework/singletons/ScriptableSingleton.h"
#include "game/rules/BlockGroupDataService.h"
#include "game/rules/BlockTypeCtrlService.h"
#include "game/rules/GameSettings.h"

namespace game {

struct GameSettings : TamoFramework::ScriptableSingleton<GameSettings>, rules::GameSettings {};
struct BlockGroupDataService : TamoFramework::ScriptableSingleton<BlockGroupDataService>,
                               rules::BlockGroupDataService {};
struct BlockTypeCtrlService : TamoFramework::ScriptableSingleton<BlockTypeCtrlService>, rules::BlockTypeCtrlService {};

// Registers the three types with the resource registry (for the settings check).
void RegisterSettingsAssets();

}  // namespace game
