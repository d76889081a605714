#pragma once
// What the tuning report collects per policy: one row per game, where games end on the board, and which
// shapes are dealt in which score bracket.
#include <array>
#include <cstdint>
#include <vector>

#include "game/rules/Simulator.h"

struct GameRow {
    std::int64_t index = 0;
    std::uint64_t seed = 0;
    int score = 0;
    int moves = 0;
    int lines = 0;
    int endBracket = 0;  // bracket of the final score; the bracket count when above all of them
    int filledAtEnd = 0;
};

struct PolicyReport {
    rules::SimPolicy policy = rules::SimPolicy::Random;
    std::vector<GameRow> games;
    std::array<std::int64_t, 64> filledAtEnd{};    // games ending with each square filled
    std::vector<std::vector<std::int64_t>> dealt;  // [bracket][catalogue entry]: shapes dealt
};

// Plays `games` games with each policy from the same seeds, with a progress bar per policy on stderr.
std::vector<PolicyReport> PlayForReport(const rules::Generator& gen, std::int64_t games, std::uint64_t seed);
