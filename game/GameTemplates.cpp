#include "game/GameTemplates.h"

#include "engine/core/Transform.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "framework/res/PoolObject.h"
#include "framework/res/ResManager.h"
#include "game/Block.h"
#include "game/BlockGroup.h"
#include "game/BlockGroupHelper.h"
#include "game/Square.h"

namespace game {

namespace {
// Drawn sizes in world units: a board square is 0.78 wide; blocks and cells leave a thin gap.
constexpr float kBlockArt = 0.76f;
constexpr float kCellArt = 0.74f;

engine::SpriteRenderer* AddSprite(engine::GameObject& parent, const char* name, const char* sprite, float scale,
                                  int order, bool active = true) {
    auto* go = engine::GameObject::Create(name, parent.transform());
    go->transform()->SetLocalScale({scale, scale, 1});
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(engine::Sprites::Get(sprite));
    sr->SetSortingOrder(order);
    go->SetActive(active);
    return sr;
}
}  // namespace

void RegisterGameTemplates() {
    auto* res = TamoFramework::ResManager::Instance();
    res->RegisterTemplate("Block", [](engine::GameObject& root) {
        root.AddComponent<TamoFramework::PoolObject>();
        AddSprite(root, "sprite", "block_green", kBlockArt, Block::kDownOrder);
        root.AddComponent<Block>();
    });
    res->RegisterTemplate("Square", [](engine::GameObject& root) {
        AddSprite(root, "cell", "cell", kCellArt, -10);
        auto* shadow = AddSprite(root, "shadow", "shadow", kBlockArt, -9, false);
        auto* hint = AddSprite(root, "selected", "hint", kBlockArt, -3, false);
        auto* sq = root.AddComponent<Square>();
        sq->shadow = shadow->gameObject();
        sq->selected = hint->gameObject();
    });
    res->RegisterTemplate("BlockGroup", [](engine::GameObject& root) {
        engine::GameObject::Create("container", root.transform());
        auto* box = root.AddComponent<engine::BoxCollider2D>();
        box->SetSize({2.3f, 2.3f});
        root.AddComponent<BlockGroup>();
        root.AddComponent<BlockGroupHelper>();
    });
}

}  // namespace game
