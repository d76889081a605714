#include <gtest/gtest.h>

#include <vector>

#include "base/SplitMix64.h"
#include "engine/core/Random.h"

namespace {

// Replays and seeded games depend on this exact sequence: a change to the generator or to the range
// mapping shows here first. The values were taken from the generator as it stood before it moved to base/.
constexpr std::uint64_t kSeed = 1234;
constexpr std::uint64_t kFirst[] = {0xBB0CF61B2F181CDBull, 0x97C7A1364DF06524ull, 0x33BEFAE49BC025DAull,
                                    0x4E6241F252D0A033ull, 0xB912E3FF44B145A5ull, 0xB0BFB29E8C72A511ull};
struct Draw {
    int min, maxExclusive, expected;
};
constexpr Draw kDraws[] = {{0, 64, 27}, {0, 3, 2}, {-5, 5, 1}, {10, 11, 10}, {0, 1000000007, 754289723},
                           {3, 3, 3}};  // the empty range draws nothing

TEST(Random, ASeedGivesTheLockedOutputsAndRanges) {
    base::SplitMix64 mix(kSeed);
    for (std::uint64_t expected : kFirst) EXPECT_EQ(mix.Next(), expected);
    mix.Seed(kSeed);
    for (const Draw& d : kDraws) EXPECT_EQ(mix.Range(d.min, d.maxExclusive), d.expected) << d.min << ".." << d.maxExclusive;
    EXPECT_EQ(mix.Next(), kFirst[5]);  // five non-empty draws took one output each
    EXPECT_EQ(base::SplitMix64().Next(), 0x6E789E6AA1B965F4ull);  // the unseeded state
}

TEST(Random, TheEngineGeneratorIsTheSameSequence) {
    engine::Random::Seed(kSeed);
    for (std::uint64_t expected : kFirst) EXPECT_EQ(engine::Random::Next(), expected);
    engine::Random::Seed(kSeed);
    for (const Draw& d : kDraws) EXPECT_EQ(engine::Random::Range(d.min, d.maxExclusive), d.expected);
    engine::Random::Seed(kSeed);
    EXPECT_FLOAT_EQ(engine::Random::value(), 0.730666578f);
}

TEST(Random, SeedReplaysAndRangesHold) {
    engine::Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(engine::Random::Range(0, 7));
    engine::Random::Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(engine::Random::Range(0, 7), first[static_cast<std::size_t>(i)]);
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = engine::Random::Range(-1.f, 1.f);
        EXPECT_GE(f, -1.f);
        EXPECT_LE(f, 1.f);
    }
}

}  // namespace
