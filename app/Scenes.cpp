#include "app/Scenes.h"

void RegisterScenes() { engine::SceneManager::SetBuildList({}); }

engine::SceneBuilder LaunchScene() {
    return {"Launch", [] {}};
}
