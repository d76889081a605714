#pragma once
// The script executor as a fuzz entry: the game is started afresh for every input (its data directory
// emptied, the launch scene built again, the simulated host installed), so no input sees another's state.
#include <string_view>

namespace fuzz {

// Upper bounds of one input's run, so each ends in milliseconds and writes only inside its scratch directory.
inline constexpr int kMaxScriptLines = 16;
inline constexpr int kMaxScriptFrames = 30;         // per frames command
inline constexpr float kMaxScriptSeconds = 0.5f;    // per wait command

// A fresh game on its launch scene, its data in the emptied scratch directory.
void StartFreshGame();
// Ends it with its host, so no allocation of the host's worker thread is under way at an input's leak check.
void EndFreshGame();

// Runs the first kMaxScriptLines lines of `script` through the command executor: frame counts and waits
// above the bounds are shortened and a screenshot is written to the scratch directory; every other value
// reaches the executor as it was given.
void RunOnFreshGame(std::string_view script);

}  // namespace fuzz
