#pragma once
// The one random source of the program. A fixed seed (--seed) replays the same game on every platform,
// so the generator and the range mapping are our own rather than the standard library's.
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
