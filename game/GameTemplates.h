#pragma once
// The puzzle's scene-object templates: "Block", "Square", "BlockGroup".
#include <string>

namespace game {
// Also one clear effect per block colour, "CrushEffect_<colour value>".
void RegisterGameTemplates();
std::string CrushEffectName(int color);
}  // namespace game
