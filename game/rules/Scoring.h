#pragma once
// Points of a move and the combo counter that multiplies them.
#include <string_view>

namespace rules {

struct ComboCounter {
    int continueCrush = -1;  // -1 at the start of a game
    int noCrushCount = 0;    // consecutive puts that cleared nothing
    int combo = 0;           // clearing puts this game
    int comboMax = 0;

    void CalcCrushCount(int crushCount);
};

// Points of a put of `cubes` cells clearing `lines` lines, with the counter already updated for this put.
constexpr int MoveScore(int cubes, int lines, int continueCrush) {
    int add = cubes + 10 * lines;
    if (lines > 0) add += 10 * lines * continueCrush;
    return add;
}

// "combo0" ... "combo9": the sound of a clearing put; empty for a put that cleared nothing.
std::string_view ComboSoundName(int lines, int continueCrush);

// Counters a put updates in the saved game.
struct CrushCounters {
    int totalCrush = 0, tempCrushCnt = 0, lots_crush2 = 0, lots_crush3 = 0, lots_crush4 = 0;
    void Count(int lines);
};

struct MoveScoreResult {
    int score = 0;
    std::string_view sound;  // empty: none
};
// The whole scoring of a put: counters, combo counter, points and sound, in the board's order.
MoveScoreResult StatisScore(int cubes, int lines, ComboCounter& combo, CrushCounters& counters);

}  // namespace rules
