#pragma once
// The start-up scene and the build list: the menu is build index 0, the game 1.
#include "engine/core/SceneManager.h"

constexpr int kMenuScene = 0, kGameScene = 1;

void RegisterScenes();
// The start-up scene, which loads `firstScene` (the menu unless a test or script starts on the game).
engine::SceneBuilder LaunchScene(int firstScene = kMenuScene);
