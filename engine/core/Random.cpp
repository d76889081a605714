/*
 * Integer and float draws share one generator, so the order of calls matters for a replay.
 */
#include "engine/core/Random.h"

#include "base/SplitMix64.h"

namespace engine {
namespace {
base::SplitMix64 generator;
}

void Random::Seed(std::uint64_t seed) { generator.Seed(seed); }

std::uint64_t Random::Next() { return generator.Next(); }

int Random::Range(int min, int maxExclusive) { return generator.Range(min, maxExclusive); }

// Keeps the top 24 bits, which a float holds exactly; dividing by 2^24 - 1 makes 1 reachable.
float Random::value() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
