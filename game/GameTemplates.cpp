/*
 * Registers the builders from which ResManager makes the puzzle's objects by name. Each builder
 * gets a root object and adds children and components to it; registering alone creates nothing.
 * Blocks and line-clear effects also carry a PoolObject. The names are the link to the rest of the
 * game: GameField asks for its groups and effects by these strings, so a name changed here must
 * change there too.
 */
#include "game/GameTemplates.h"

#include "engine/core/Transform.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "framework/res/PoolManager.h"
#include "framework/res/PoolObject.h"
#include "framework/res/ResManager.h"
#include "game/Block.h"
#include "game/BlockGroup.h"
#include "game/BlockGroupHelper.h"
#include "game/Course.h"
#include "game/HabitChoose.h"
#include "game/Square.h"
#include "game/UserOperationManager.h"
#include "leaderboards/RankPanel.h"
#include "rewards/NewPlayerRed.h"
#include "rewards/RedEnvelopeBorder.h"
#include "rewards/RedPacketEliminate.h"
#include "rewards/RewardUI.h"
#include "screens/CommentBorderUI.h"
#include "screens/ExitGameBoard.h"
#include "screens/LogoffBorder.h"
#include "screens/SettingBorderUI.h"
#include "screens/PassBorderUI.h"
#include "screens/RevivalBorderUI.h"
#include "screens/GameUITemplates.h"

namespace game {

namespace {
// Drawn sizes in world units: a board square is 0.78 wide; blocks and cells leave a thin gap.
constexpr float kBlockArt = 0.76f;
// Neighbouring blocks are 0.78 - 0.76 = 0.02 apart and cells 0.04, so a block fully covers the
// cell under it.
constexpr float kCellArt = 0.74f;

// Adds a child that carries one sprite, with the scale as its drawn size; a higher order is drawn
// in front. The active flag is applied last, after the renderer is set up. The renderer is
// returned so that the caller can reach the child through it.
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

// The clear of one line: coloured shards bursting from all along the line, and white slivers ("rect").
// Pooled: once its particles have gone it goes back to the pool for the next clear.
void BuildCrushEffect(engine::GameObject& root, int color) {
    root.AddComponent<TamoFramework::PoolObject>();
    auto* fx = root.AddComponent<engine::ParticleEffect>();
    fx->main.duration = 0.25f;
    fx->main.startLifetimeMin = 0.35f, fx->main.startLifetimeMax = 0.6f;
    fx->main.startSpeedMin = 1.5f, fx->main.startSpeedMax = 3.5f;
    fx->main.startSizeMin = 0.12f, fx->main.startSizeMax = 0.22f;
    fx->main.startColor = engine::Sprites::BlockColor(color);
    fx->main.gravity = 6;
    fx->emission.burst = 48;
    fx->shape.shape = engine::ParticleShape::Line;
    // 8 * 0.78 = 6.24, the length of a full row or column without the backdrop's margin.
    fx->shape.length = 8 * 0.78f;
    // Needed for the stopped event below to fire; without it the effect would not go back to the
    // pool.
    fx->stopAction = engine::ParticleStopAction::Callback;
    // Recycles the root together with its "rect" child. The slivers live at most 0.35 and the
    // shards at least 0.35, so waiting for the shards does not cut the slivers short. The root is
    // captured as a pointer because the handler runs long after this builder has returned.
    fx->stopped.Add([go = &root] { TamoFramework::PoolMgrExternal::Recycle(go); }, &root);
    auto* rectGo = engine::GameObject::Create("rect", root.transform());
    auto* rect = rectGo->AddComponent<engine::ParticleEffect>();
    rect->main.duration = 0.25f;
    rect->main.startLifetimeMin = 0.2f, rect->main.startLifetimeMax = 0.35f;
    rect->main.startSpeedMin = 0.5f, rect->main.startSpeedMax = 1.2f;
    rect->main.startSizeMin = 0.08f, rect->main.startSizeMax = 0.14f;
    rect->main.startColor = engine::Color::white().WithAlpha(0.85f);
    rect->emission.burst = 16;
    rect->shape.shape = engine::ParticleShape::Line;
    rect->shape.length = 8 * 0.78f;
    rect->sortingOrder = 21;
}

void RegisterCrushEffects() {
    // The colour is captured by value: the builder runs after the loop has ended, when a reference
    // to c would dangle.
    for (int c = 0; c < rules::kColorCount; ++c)
        TamoFramework::ResManager::Instance()->RegisterTemplate(CrushEffectName(c),
                                                              [c](engine::GameObject& root) { BuildCrushEffect(root, c); });
}
}  // namespace

// The single source of these names, used for registering and for GameField's list; colour 2 gives
// "CrushEffect_2".
std::string CrushEffectName(int color) { return "CrushEffect_" + std::to_string(color); }

// Has to run before anything is created from these names. MakeGroup, for one, logs and leaves the
// slot empty when its template is not found.
void RegisterGameTemplates() {
    RegisterCrushEffects();
    RegisterTouchFeedback();
    RegisterHabitChoose();
    RegisterCourse();
    RegisterExitGameBoard();
    RegisterSettingBorderUI();
    RegisterLogoffBorder();
    RegisterCommentBorderUI();
    RegisterPassBorderUI();
    RegisterRewardTemplates();
    RegisterRevivalBorderUI();
    RegisterGameUITemplates();
    RegisterLeaderboardTemplates();
    RegisterNewPlayerRed();
    RegisterRedEnvelopeBorder();
    RegisterRedPacketEliminate();
    auto* res = TamoFramework::ResManager::Instance();
    res->RegisterTemplate("Block", [](engine::GameObject& root) {
        root.AddComponent<TamoFramework::PoolObject>();
        // The sprite child is made before Block is added, so it is already there when Block first
        // runs.
        AddSprite(root, "sprite", "block_green", kBlockArt, Block::kDownOrder);
        root.AddComponent<Block>();
    });
    // The orders stack a square from back to front: cell -10, shadow -9, hint -3. Shadow and hint
    // start inactive, so a new square shows its bare cell, and Square gets both objects to switch
    // them itself.
    res->RegisterTemplate("Square", [](engine::GameObject& root) {
        AddSprite(root, "cell", "cell", kCellArt, -10);
        auto* shadow = AddSprite(root, "shadow", "shadow", kBlockArt, -9, false);
        auto* hint = AddSprite(root, "selected", "hint", kBlockArt, -3, false);
        auto* sq = root.AddComponent<Square>();
        sq->shadow = shadow->gameObject();
        sq->selected = hint->gameObject();
    });
    // A tray group; the tutorial's demonstration copy is one too.
    const auto buildGroup = [](engine::GameObject& root) {
        engine::GameObject::Create("container", root.transform());
        auto* box = root.AddComponent<engine::BoxCollider2D>();
        // The touch box is set without regard to the shape, so a small group starts with the same
        // area to grab as a large one. With slots 2.4 apart, a width of 2.3 leaves 0.1 between
        // neighbouring boxes; a box wider than the spacing would overlap the next slot's.
        box->SetSize({2.3f, 2.3f});
        auto* group = root.AddComponent<BlockGroup>();
        root.AddComponent<BlockGroupHelper>();
        auto* sparkle = engine::GameObject::Create("showEffect", root.transform());
        auto* fx = sparkle->AddComponent<engine::ParticleEffect>();
        fx->main.duration = 0.2f;
        fx->main.startLifetimeMin = 0.25f, fx->main.startLifetimeMax = 0.45f;
        fx->main.startSpeedMin = 0.8f, fx->main.startSpeedMax = 1.6f;
        fx->main.startSizeMin = 0.05f, fx->main.startSizeMax = 0.1f;
        fx->main.startColor = engine::Color::Hex(0xFFD54F);
        // All 14 sparks come in one burst, and the longest lives 0.45, so the sparkle is over
        // within half a second.
        fx->emission.burst = 14;
        fx->shape.shape = engine::ParticleShape::Circle;
        fx->shape.radius = 0.5f;
        group->showEffect = fx;
    };
    // Both names share one builder, so a change to buildGroup reaches the tray groups and the
    // tutorial's copy alike. GameField's groupTemplate uses the name without the space.
    res->RegisterTemplate("BlockGroup", buildGroup);
    res->RegisterTemplate("Block Group", buildGroup);
}

}  // namespace game
