#pragma once
// The game scene: camera, board, tray slots and the game's managers.
#include "engine/core/SceneManager.h"

namespace game {
engine::SceneBuilder GameScene();
}
