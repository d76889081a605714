#pragma once
// The puzzle's three settings assets: the rules core's records, found by type name like every settings
// asset (assets/settings/<TypeName>.json, or the defaults when none ships).
#include <nlohmann/json.hpp>

#include "framework/singletons/ScriptableSingleton.h"
#include "game/rules/BlockGroupDataService.h"
#include "game/rules/BlockTypeCtrlService.h"
#include "game/rules/GameSettings.h"

namespace game {

struct GameSettings : TamoFramework::ScriptableSingleton<GameSettings>, rules::GameSettings {};
struct BlockGroupDataService : TamoFramework::ScriptableSingleton<BlockGroupDataService>,
                               rules::BlockGroupDataService {};
struct BlockTypeCtrlService : TamoFramework::ScriptableSingleton<BlockTypeCtrlService>, rules::BlockTypeCtrlService {};

inline void from_json(const nlohmann::json& j, GameSettings& s) { j.get_to(static_cast<rules::GameSettings&>(s)); }
inline void from_json(const nlohmann::json& j, BlockGroupDataService& s) {
    j.get_to(static_cast<rules::BlockGroupDataService&>(s));
}
inline void from_json(const nlohmann::json& j, BlockTypeCtrlService& s) {
    j.get_to(static_cast<rules::BlockTypeCtrlService&>(s));
}

// Registers the three types with the resource registry (for the settings check).
void RegisterSettingsAssets();

}  // namespace game
