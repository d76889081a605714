#pragma once
// The menu scene (build index 0): title, start, the binding buttons and the agreement row.
#include "engine/core/SceneManager.h"

namespace game {
engine::SceneBuilder MenuScene();
}
