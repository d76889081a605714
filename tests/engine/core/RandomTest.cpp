#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {

// Replays and seeded games depend on this exact sequence: a change to the generator or to the range
// mapping shows here first. The values were taken from the generator before it moved to base/.
TEST(Random, ASeedGivesTheSameOutputsAndRanges) {
    engine::Random::Seed(1234);
    const std::uint64_t first[] = {0xBB0CF61B2F181CDBull, 0x97C7A1364DF06524ull, 0x33BEFAE49BC025DAull,
                                   0x4E6241F252D0A033ull, 0xB912E3FF44B145A5ull};
    for (std::uint64_t expected : first) EXPECT_EQ(engine::Random::Next(), expected);

    struct Draw {
        int min, maxExclusive, expected;
    };
    const Draw draws[] = {{0, 64, 27}, {0, 3, 2}, {-5, 5, 1}, {10, 11, 10}, {0, 1000000007, 754289723},
                          {3, 3, 3}};  // an empty range draws nothing
    engine::Random::Seed(1234);
    for (const Draw& d : draws) EXPECT_EQ(engine::Random::Range(d.min, d.maxExclusive), d.expected) << d.min << ".." << d.maxExclusive;
    EXPECT_EQ(engine::Random::Next(), 0xB0BFB29E8C72A511ull);  // the empty range above consumed nothing
}

}  // namespace
