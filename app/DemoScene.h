#pragma once
// The widget test bed (blockpuzzle --demo): an 8 x 8 board of coloured blocks, a title label, a button
// that counts clicks, a toggle, a slider, a scrolling list of 100 virtualized rows and a block that can
// be dragged around. Built from the engine layer only, so render tests and benchmarks can build it too.
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"

namespace demo {

struct DemoConfig {
    // Extra decoration for load tests: small sprites in a strip under the board, and labels over it.
    int extraSprites = 0;
    int extraLabels = 0;
};

engine::SceneBuilder DemoScene(DemoConfig config = {});
// Builds the demo into the active scene.
void BuildDemo(const DemoConfig& config = {});

inline constexpr int kRows = 8;
inline constexpr int kListRows = 100;
// The colour index of the block on board cell (row, col), or -1 for an empty square.
int BlockAt(int row, int col);
// Centre of a board cell in logical screen pixels.
engine::Vec2 CellCentre(int row, int col);

}  // namespace demo
