#pragma once
// The one random source of the program: a global base::SplitMix64, seeded by --seed so a game replays.
#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    static std::uint64_t Next();
    // [min, maxExclusive); returns min when the range is empty.
    static int Range(int min, int maxExclusive);
    // [min, max]
    static float Range(float min, float max);
    // [0, 1]
    static float value();
};

}  // namespace engine
