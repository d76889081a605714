#pragma once
// Clips everything below its object (its own graphics included) to its rectangle on screen.
#include "engine/core/Component.h"

namespace engine::ui {

class RectMask : public Component {};

}  // namespace engine::ui
