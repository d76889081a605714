#pragma once
// The one pseudo-random generator of the program (splitmix64) and its range mapping. A fixed seed replays the
// same game on every platform, so both are our own rather than the standard library's.
#include <cstdint>

namespace base {

class SplitMix64 {
public:
    static constexpr std::uint64_t kDefaultSeed = 0x9E3779B97F4A7C15ull;

    explicit constexpr SplitMix64(std::uint64_t seed = kDefaultSeed) : state_(seed) {}
    constexpr void Seed(std::uint64_t seed) { state_ = seed; }

    constexpr std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [min, maxExclusive); min, drawing nothing, when the range is empty.
    constexpr int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
        // Rejection keeps every value equally likely.
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t r;
        do r = Next();
        while (r >= limit);
        return static_cast<int>(min + static_cast<std::int64_t>(r % span));
    }

private:
    std::uint64_t state_;
};

}  // namespace base
