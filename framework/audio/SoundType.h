/*
 * Gives each sound a number and a name, and ties the two together through a table. The enumerators
 * run from 0 without gaps, and the table lists them in the same order with their spelling as text.
 * A new sound therefore needs an enumerator, a table entry and a higher count, besides a clip
 * stored under that name.
 */
#pragma once
// The game's sounds; each value's name is the key of its clip in the clip table.
#include <string_view>
#include <utility>

#include "base/EnumNames.h"

namespace TamoFramework {

enum class SoundType {
    btn = 0,
    btn_negative = 1,
    btn_start = 2,
    BGM_win = 3,
    BGM = 4,
    BGM_gaming = 5,
    game_over = 6,
    game_continue = 7,
    common_getItem = 8,
    game_puzzlesCatch = 9,
    game_puzzlesPut = 10,
    game_eliminate1 = 11,
    game_eliminate2 = 12,
    game_eliminate3 = 13,
    game_extraScore = 14,
    game_blockChange = 15,
    beginBorder = 16,
    game_eliminateSingle = 17,
    lotsEliminate1 = 18,
    lotsEliminate2 = 19,
    lotsEliminate3 = 20,
    lotsEliminate4 = 21,
    refreshTopScore = 22,
    redFly = 23,
    getRed = 24,
    score_add = 25,
    new_game = 26,
    // The ten combo values are consecutive, so combo0 + n is valid for n from 0 to 9: n = 3 gives
    // 30, combo3, while n = 10 gives 37, which is no sound.
    combo0 = 27,
    combo1 = 28,
    combo2 = 29,
    combo3 = 30,
    combo4 = 31,
    combo5 = 32,
    combo6 = 33,
    combo7 = 34,
    combo8 = 35,
    combo9 = 36,
};

// One more than the last value, combo9 = 36. It is written by hand, so it must change along with
// the enum.
inline constexpr int kSoundTypeCount = 37;

}  // namespace TamoFramework

// The specialization sits beside the enum so that whoever includes the type also sees its names;
// C++ requires it to be declared before the first use that would instantiate the general template.
template <>
struct base::EnumTable<TamoFramework::SoundType> {
    using S = TamoFramework::SoundType;
    // The strings are written out separately from the enumerators, so renaming one does not rename
    // the other.
    static constexpr std::pair<S, std::string_view> entries[] = {
        {S::btn, "btn"},
        {S::btn_negative, "btn_negative"},
        {S::btn_start, "btn_start"},
        {S::BGM_win, "BGM_win"},
        {S::BGM, "BGM"},
        {S::BGM_gaming, "BGM_gaming"},
        {S::game_over, "game_over"},
        {S::game_continue, "game_continue"},
        {S::common_getItem, "common_getItem"},
        {S::game_puzzlesCatch, "game_puzzlesCatch"},
        {S::game_puzzlesPut, "game_puzzlesPut"},
        {S::game_eliminate1, "game_eliminate1"},
        {S::game_eliminate2, "game_eliminate2"},
        {S::game_eliminate3, "game_eliminate3"},
        {S::game_extraScore, "game_extraScore"},
        {S::game_blockChange, "game_blockChange"},
        {S::beginBorder, "beginBorder"},
        {S::game_eliminateSingle, "game_eliminateSingle"},
        {S::lotsEliminate1, "lotsEliminate1"},
        {S::lotsEliminate2, "lotsEliminate2"},
        {S::lotsEliminate3, "lotsEliminate3"},
        {S::lotsEliminate4, "lotsEliminate4"},
        {S::refreshTopScore, "refreshTopScore"},
        {S::redFly, "redFly"},
        {S::getRed, "getRed"},
        {S::score_add, "score_add"},
        {S::new_game, "new_game"},
        {S::combo0, "combo0"},
        {S::combo1, "combo1"},
        {S::combo2, "combo2"},
        {S::combo3, "combo3"},
        {S::combo4, "combo4"},
        {S::combo5, "combo5"},
        {S::combo6, "combo6"},
        {S::combo7, "combo7"},
        {S::combo8, "combo8"},
        {S::combo9, "combo9"},
    };
};
