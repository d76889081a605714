/*
 * Checks small helpers, mostly against fixed expected values: symbol lookup, random picks and
 * shuffles, enum names, delayed calls and curve points. The delayed-call test drives the engine
 * loop by hand, so its outcome depends on summed frame times and not on real time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Loop.h"
#include "framework/utils/BezierUtils.h"
#include "framework/utils/Utils.h"

using namespace TamoFramework;

namespace {

enum class Fruit { apple = 0, pear = 1 };

}  // namespace

// A specialization can't be declared inside the unnamed namespace, so that namespace is closed
// here and reopened below.
template <>
struct base::EnumTable<Fruit> {
    static constexpr std::pair<Fruit, std::string_view> entries[] = {{Fruit::apple, "apple"}, {Fruit::pear, "pear"}};
};

namespace {

TEST(Utils, CombineSymbols) {
    auto& s = Utils::GetCombineSymbols();
    EXPECT_EQ(s[0], "");
    EXPECT_EQ(s[4], "T");
    // Pairs follow the five entries 0 to 4, so a pair sits at 5 + 26 * first + second: "BA" at 5 +
    // 26 = 31, "ZZ" at 5 + 650 + 25 = 680.
    EXPECT_EQ(s[5], "AA");
    EXPECT_EQ(s[6], "AB");
    EXPECT_EQ(s[31], "BA");
    EXPECT_EQ(s[680], "ZZ");
}

TEST(Utils, RandomPicksCoverTheCollectionAndShufflesKeepElements) {
    // A fixed seed makes the 200 draws repeatable.
    engine::Random::Seed(7);
    std::vector<int> v{1, 2, 3};
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(Utils::GetRandom(v));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // An empty collection yields the element type's default.
    EXPECT_EQ(Utils::GetRandom(std::vector<int>{}), 0);

    std::vector<int> list{1, 1, 2, 3, 5, 8};
    auto shuffled = Utils::ListRandom(list);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), list.begin()));
}

TEST(Utils, StringToEnumIsExactAndCaseSensitive) {
    EXPECT_EQ(Utils::StringToEnum<Fruit>("pear"), Fruit::pear);
    EXPECT_EQ(Utils::StringToEnum<Fruit>("Pear"), std::nullopt);
    EXPECT_EQ(base::EnumName(Fruit::apple), "apple");
}

TEST(Utils, DelayInvokeDiesWithItsBehaviour) {
    struct Host : engine::Component {};
    auto* kept = engine::GameObject::Create("kept")->AddComponent<Host>();
    auto* off = engine::GameObject::Create("off")->AddComponent<Host>();
    int calls = 0;
    Utils::DelayInvoke(kept, 0.5f, [&] { ++calls; });
    // Adding 100 tells the two callbacks apart: 101 would mean the switched-off host's call still
    // ran.
    Utils::DelayInvoke(off, 0.5f, [&] { calls += 100; });
    Utils::DelayInvoke(kept, 0.5f, nullptr);
    engine::Loop::Frame(0.25f);
    // Switched off halfway through its delay; switching it back on must not revive the call.
    off->gameObject()->SetActive(false);
    off->gameObject()->SetActive(true);
    for (int i = 0; i < 4; ++i) engine::Loop::Frame(0.25f);
    EXPECT_EQ(calls, 1);
}

TEST(BezierUtils, EndsOnTheEndPoints) {
    engine::Vec3 a{0, 0, 0}, c{0, 2, 0}, e{2, 0, 0};
    EXPECT_EQ(BezierUtils::Bezier2(a, c, e, 0), a);
    EXPECT_EQ(BezierUtils::Bezier2(a, c, e, 1), e);
    // Halfway the weights are 0.25, 0.5 and 0.25: x = 0.25 * 2 = 0.5, y = 0.5 * 2 = 1.
    EXPECT_EQ(BezierUtils::Bezier2(a, c, e, 0.5f), (engine::Vec3{0.5f, 1, 0}));
    EXPECT_EQ(BezierUtils::Bezier3(a, c, c, e, 1), e);
}

}  // namespace
