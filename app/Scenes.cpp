#include "app/Scenes.h"

#include "game/GameScene.h"
#include "game/GameManager.h"

// Until the menu scene exists, build index 0 is the game scene.
void RegisterScenes() { engine::SceneManager::SetBuildList({game::GameScene()}); }

engine::SceneBuilder LaunchScene() {
    return {"Launch", [] { engine::GameObject::Create("GameLaunch")->AddComponent<game::GameLaunch>(); }};
}
