// The board's trays: new trays by weighted draw, trays of groups that fit, forced groups.
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/res/ResManager.h"
#include "game/BlockGroup.h"
#include "game/EngineRandom.h"
#include "game/GameField.h"
#include "game/GameSaveDataManager.h"
#include "game/SettingsAssets.h"
#include "game/Square.h"
#include "game/UserGameDataManager.h"
#include "platform/AdManager.h"

namespace game {

// Entries can be null because SpawnGroupForce fills the positions it skips with empty ones, so
// each is checked before its object is destroyed.
void GameField::DestroyTray() {
    for (auto& g : _cubeGroups)
        if (g) engine::Destroy(g->gameObject());
    // Emptied straight after the destroying, so that no later loop over the tray reaches a
    // destroyed group.
    _cubeGroups.clear();
}

// Creates the group under its tray slot's transform and sets shape first, then colour. A bad slot
// or an unknown template is logged and gives null. The group is not added to _cubeGroups here;
// that is left to the caller.
BlockGroup* GameField::MakeGroup(int slot, const rules::BlockGroupData* data, BlockColorType color) {
    if (slot < 0 || slot >= static_cast<int>(touchFields.size()) || !touchFields[static_cast<std::size_t>(slot)]) {
        engine::LogF("GameField: no tray slot {}", slot);
        return nullptr;
    }
    auto* group = TamoFramework::ResManager::Instance()->CreateEntity<BlockGroup>(
        groupTemplate, touchFields[static_cast<std::size_t>(slot)].get());
    if (!group) {
        engine::LogF("GameField: no group template named {}", groupTemplate);
        return nullptr;
    }
    group->transform()->SetLocalPosition({0, 0, 0});
    group->transform()->SetLocalRotationZ(0);
    group->InitWithData(data);
    group->SetOriginColor(color);
    return group;
}

// An id without shape data stays in the list as null instead of being dropped, so a position in
// the result is still a tray slot number.
std::vector<const rules::BlockGroupData*> GameField::GetFakeRandomVaildBlocks() {
    auto ids = generator().GetWeight(GameSaveDataManager::Instance()->data.curScore, EngineRandom::Get());
    std::vector<const rules::BlockGroupData*> out;
    for (int id : ids) out.push_back(BlockGroupDataService::Instance()->GetGroupData(id));
    return out;
}

void GameField::AutoSpawnGroup() {
    DestroyTray();
    auto shapes = GetFakeRandomVaildBlocks();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (!shapes[i]) continue;
        BlockColorType color = rules::GetRandomColor(vaildColors(), EngineRandom::Get());
        // Only groups that were really made are appended. With no shape for slot 1, the groups of
        // slots 0 and 2 get list positions 0 and 1, so a list position here need not be the slot
        // number.
        if (BlockGroup* g = MakeGroup(static_cast<int>(i), shapes[i], color)) _cubeGroups.emplace_back(g);
    }
    UpdateGroupStatus(true);
}

void GameField::SpawnGroups() {
    AutoSpawnGroup();
    UpdateGroupStatus(false);
    // A group with no target square after the update is marked NoVaild. The update with true then
    // runs again only if no square is marked for clearing.
    for (auto& g : _cubeGroups)
        if (g) g->_putStatus = g->TargetSquares.empty() ? PutStatus::NoVaild : PutStatus::Vaild;
    if (_preCrush == 0) UpdateGroupStatus(true);
}

void GameField::RefreshBlock(bool isRevival) {
    // Drawn against blocked(), so squares about to be cleared count as free: filled 0111 with 0011
    // marked leaves 0100.
    rules::Tray tray = generator().RefreshBlock(isRevival, blocked(), vaildColors(), EngineRandom::Get());
    DestroyTray();
    for (std::size_t i = 0; i < tray.size(); ++i) {
        // A negative id means that the draw left this slot without a group.
        if (tray[i].id < 0) continue;
        if (BlockGroup* g = MakeGroup(static_cast<int>(i), BlockGroupDataService::Instance()->GetGroupData(tray[i].id),
                                      tray[i].color))
            _cubeGroups.emplace_back(g);
    }
    for (Square* s : _squares) s->ShowSelected(false);
    UpdateGroupStatus(false);
}

// Here index is both the tray slot and the list position. An unknown shape id returns before
// anything is destroyed, so a group already there stays.
void GameField::SpawnGroupForce(int index, int groupId, BlockColorType blockColorType) {
    if (index < 0) return;
    const rules::BlockGroupData* data = BlockGroupDataService::Instance()->GetGroupData(groupId);
    if (!data) {
        engine::LogF("GameField: no shape with id {}; slot {} stays empty", groupId, index);
        return;
    }
    auto at = static_cast<std::size_t>(index);
    // Grows the list with null entries: index 2 on an empty list gives three, of which 0 and 1
    // stay null.
    if (_cubeGroups.size() <= at) _cubeGroups.resize(at + 1);
    if (_cubeGroups[at]) engine::Destroy(_cubeGroups[at]->gameObject());
    _cubeGroups[at] = nullptr;
    _cubeGroups[at] = MakeGroup(index, data, blockColorType);
}

// GameManager::Inits raises gameCount at each start, so the ad is not asked for while the count is
// 1.
void GameField::ShowAD() {
    if (UserGameDataManager::Instance()->data.gameCount > 1) AdManager::Instance()->ShowOptimizedInter("Game");
}

void GameField::ResetAD() {
    _adIsReady = false;
    _adCountDown = 0;
}

}  // namespace game
