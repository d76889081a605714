#pragma once
// The start-up scene and the build list (menu = 0, game = 1 once they exist).
#include "engine/core/SceneManager.h"

void RegisterScenes();
engine::SceneBuilder LaunchScene();
