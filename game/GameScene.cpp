/*
 * Builds the whole game scene in code when the scene system calls BuildGame. The camera, board and
 * tray slots come first, since GameField needs the board and slot transforms before it may wake.
 * Input, tutorial and HUD follow. The object with GameManager is made last, because its start
 * looks up the board, the tutorial and the HUD and silently skips those it does not find.
 */
#include "game/GameScene.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "framework/adaptation/AdaptationCamera2D.h"
#include "framework/popup/PopupManager.h"
#include "game/CourseManager.h"
#include "game/GameDataManager.h"
#include "game/GameField.h"
#include "game/TrayKeys.h"
#include "game/GameTemplates.h"
#include "game/UserOperationManager.h"
#include "game/GameManager.h"
#include "rewards/RedEnvelope.h"
#include "screens/GameUIManager.h"
#include "screens/GameUITemplates.h"

namespace game {

namespace {
// World layout at camera size 6.4 (12.8 units tall): the board in the upper middle, the tray below it.
constexpr engine::Vec3 kBoardCenter{0, 0.9f, 0};
// The backdrop's lower edge is at 0.9 - 3.27 = -2.37. A group's touch box, 2.3 tall, reaches up to
// -4.1 + 1.15 = -2.95, so the tray stays clear of the board.
constexpr float kTrayY = -4.1f;
constexpr float kTraySpacing = 2.4f;

void BuildGame() {
    auto* camGo = engine::GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->SetOrthographicSize(6.4f);
    cam->SetMain(true);
    cam->SetCullingMask(~(1u << TamoFramework::PopupManager::kPopupLayer));  // popups have a camera of their own
    camGo->AddComponent<TamoFramework::AdaptationCamera2D>();  // the board and tray stay whole on any screen

    auto* fieldGo = engine::GameObject::Create("GameField");
    fieldGo->transform()->SetLocalPosition(kBoardCenter);
    auto* backdrop = engine::GameObject::Create("backdrop", fieldGo->transform());
    auto* panel = backdrop->AddComponent<engine::SpriteRenderer>();
    panel->SetSprite(engine::Sprites::Get("board"));
    panel->SetDrawMode(engine::SpriteDrawMode::Sliced);
    // Eight squares of 0.78 make 6.24; the extra 0.3 leaves a margin of 0.15 on each side.
    panel->SetSize({8 * 0.78f + 0.3f, 8 * 0.78f + 0.3f});
    // Below the cells' order of -10, so the panel stays behind them.
    panel->SetSortingOrder(-20);
    auto* board = engine::GameObject::Create("boardField", fieldGo->transform());

    auto* trayGo = engine::GameObject::Create("Tray");
    std::vector<engine::Ref<engine::Transform>> slots;
    for (int i = 0; i < 3; ++i) {
        auto* slot = engine::GameObject::Create("slot" + std::to_string(i), trayGo->transform());
        // Subtracting 1 centres the row: the slots lie at x = -2.4, 0 and 2.4.
        slot->transform()->SetLocalPosition({kTraySpacing * static_cast<float>(i - 1), kTrayY, 0});
        slots.emplace_back(slot->transform());
    }

    // Inactive while wiring so that nothing starts before the references are set.
    fieldGo->SetActive(false);
    auto* field = fieldGo->AddComponent<GameField>();
    field->boardField = board->transform();
    field->touchFields = slots;
    // Pushed in colour order because the list is indexed by colour value. CrushEffectName also
    // names the registered templates, so both sides agree.
    for (int c = 0; c < rules::kColorCount; ++c) field->crushEffects.push_back(CrushEffectName(c));
    fieldGo->AddComponent<TrayKeys>();
    fieldGo->SetActive(true);

    // An existing one is reused, so that building this scene does not add a second.
    if (!engine::FindObjectOfType<UserOperationManager>())
        engine::GameObject::Create("UserOperationManager")->AddComponent<UserOperationManager>();

    engine::GameObject::Create("CourseManager")->AddComponent<CourseManager>();
    GameUIManager* hud = BuildGameUI(cam);

    BuildOnlineRedButton(hud->transform());

    auto* managers = engine::GameObject::Create("GameManager");
    managers->AddComponent<GameDataManager>();
    managers->AddComponent<GameManager>();
}
}  // namespace

// Only hands over the name and the function; no object is made until the builder is run.
engine::SceneBuilder GameScene() { return {"Game", BuildGame}; }

}  // namespace game
