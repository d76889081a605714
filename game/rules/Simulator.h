#pragma once
// Plays many whole games with a simple policy and sums up how they went: the numbers a designer reads to
// tune the score brackets.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/Game.h"

namespace rules {

enum class SimPolicy { Random, Greedy };
const char* PolicyName(SimPolicy policy);  // as the --policy flag spells it

struct SimOptions {
    std::int64_t games = 10000;
    SimPolicy policy = SimPolicy::Random;
    std::uint64_t seed = 1;
    int threads = 1;
};

struct SimStats {
    std::int64_t games = 0;
    std::int64_t moves = 0;
    std::int64_t lines = 0;
    std::vector<int> scores;                 // one per game, sorted
    std::vector<std::int64_t> endBracket;    // games ending in each bracket; the last entry: above all
    double seconds = 0;

    int Percentile(double p) const;
};

// The policy's move on the current tray: random = uniform over every legal (group, position); greedy = the
// placement clearing most lines, ties to the first in tray then search order. False when nothing fits.
bool ChooseMove(const Game& game, SimPolicy policy, RandomSource& rng, int& slot, int& topLeft);

// One game from its own seed, so results do not depend on the thread count. `onDeal` sees the game right
// after each new tray, for reports of which shapes are dealt at which score.
void PlayOne(Game& game, SimPolicy policy, std::uint64_t gameSeed,
             const std::function<void(const Game&)>& onDeal = {});
std::uint64_t GameSeed(std::uint64_t seed, std::int64_t index);

SimStats RunSimulation(const Generator& gen, const SimOptions& opt);
std::string FormatReport(const SimStats& s, const SimOptions& opt, const BlockTypeCtrlService& brackets);

}  // namespace rules
