/*
 * Turns one put into points, a sound name and updated counters. StatisScore runs the steps in
 * order, and the ComboCounter passed by reference carries the streak from put to put.
 */
#include "game/rules/Scoring.h"

namespace rules {

void ComboCounter::CalcCrushCount(int crushCount) {
    if (crushCount != 0) {
        ++combo;
        ++continueCrush;
        noCrushCount = 0;
        if (continueCrush > comboMax) comboMax = continueCrush;
    } else if (++noCrushCount >= 3) {
        // Two puts in a row without a clear leave the streak alone; the third ends it.
        continueCrush = -1;
    }
}

std::string_view ComboSoundName(int lines, int continueCrush) {
    static constexpr std::string_view kNames[] = {"combo0", "combo1", "combo2", "combo3", "combo4",
                                                  "combo5", "combo6", "combo7", "combo8", "combo9"};
    if (lines <= 0) return {};
    if (continueCrush < 0) continueCrush = 0;  // not reachable after a clear; keeps the index safe
    return kNames[continueCrush <= 8 ? continueCrush : 9];
}

void CrushCounters::Count(int lines) {
    if (lines <= 0) return;
    ++totalCrush;
    ++tempCrushCnt;
    if (lines == 2) ++lots_crush2;
    if (lines == 3) ++lots_crush3;
    if (lines >= 4) ++lots_crush4;
}

MoveScoreResult StatisScore(int cubes, int lines, ComboCounter& combo, CrushCounters& counters) {
    counters.Count(lines);
    // Must run before the points are taken: from -1 the first clear makes continueCrush 0, so 8
    // cells and 1 line score 18, and the next such clear 28.
    combo.CalcCrushCount(lines);
    return {MoveScore(cubes, lines, combo.continueCrush), ComboSoundName(lines, combo.continueCrush)};
}

}  // namespace rules
