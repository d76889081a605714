/*
 * Sets the build list, menu before game, and describes a launch scene whose single object is told
 * which index to load.
 */
#include "app/Scenes.h"

#include "game/GameManager.h"
#include "game/GameScene.h"
#include "screens/MenuScene.h"

void RegisterScenes() { engine::SceneManager::SetBuildList({game::MenuScene(), game::GameScene()}); }

engine::SceneBuilder LaunchScene(int firstScene) {
    return {"Launch", [firstScene] {
                engine::GameObject::Create("GameLaunch")->AddComponent<game::GameLaunch>()->firstScene = firstScene;
            }};
}
