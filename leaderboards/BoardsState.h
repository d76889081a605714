#pragma once
// The leaderboards as the automation dump shows them: per board its row count and the player's own rank
// (0 = not on it), and the weekly rank's change since the panel was last closed.
#include <nlohmann/json.hpp>

namespace game {

nlohmann::ordered_json BoardsState();

}  // namespace game
