/*
 * Tests the simulator's move chooser and the whole-game runs built on it. Scripted and recording
 * random sources pin down which legal move an index stands for and how many draws a choice costs.
 * The run tests then compare one thread with four, replay a single game from its seed, and watch
 * the trays through the deal hook. The fixture starts a new game from a fixed seed for each test,
 * and a test sets the tray or board itself where it needs a known position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "game/rules/Simulator.h"
#include "tests/rules/Fixtures.h"

using namespace rules;

namespace {

// Declaration order matters here: gen is built from catalogue and brackets, and game from gen, so
// the sources must come first.
struct SimFixture : ::testing::Test {
    BlockGroupDataService catalogue = rulestest::BarCatalogue();
    BlockTypeCtrlService brackets =
        rulestest::Brackets({{50, rulestest::Ratio(14, {{1, 40}, {2, 30}, {5, 30}})},
                             {2147483647, rulestest::Ratio(14, {{3, 40}, {4, 40}, {13, 20}})}});
    Generator gen{catalogue, brackets};
    Game game{gen};
    SplitMixRandom rng{1};
    void SetUp() override { game.Start(rng); }
};

}  // namespace

TEST_F(SimFixture, RandomPolicyIsUniformOverEveryGroupAndPosition) {
    game.SetTray({1, -1, 4});  // 64 + 40 legal moves on the empty board
    struct Case {
        int k, slot, topLeft;
    };
    // Moves are numbered slot by slot, then by top-left square. Slot 0 owns 0 to 63 and slot 2
    // owns 64 to 103. Group 4 has five places per row, so index 68 is square 4 and 69 starts the
    // next row at square 8. The last, 103, is offset 39: row 7, column 4, square 60.
    for (auto c : {Case{0, 0, 0}, Case{63, 0, 63}, Case{64, 2, 0}, Case{68, 2, 4}, Case{69, 2, 8}, Case{103, 2, 60}}) {
        rulestest::ScriptedRandom pick({c.k});
        int slot = -1, tl = -1;
        ASSERT_TRUE(ChooseMove(game, SimPolicy::Random, pick, slot, tl));
        EXPECT_EQ(slot, c.slot) << c.k;
        EXPECT_EQ(tl, c.topLeft) << c.k;
    }
    rulestest::RecordingRandom rec;
    int slot, tl;
    ASSERT_TRUE(ChooseMove(game, SimPolicy::Random, rec, slot, tl));
    // One draw over the whole range keeps the choice uniform. Picking a slot first would favour
    // the moves of the group with fewer places.
    EXPECT_EQ(rec.calls, (std::vector<std::pair<int, int>>{{0, 104}}));
}

TEST_F(SimFixture, GreedyPolicyTakesMostLinesAndTheFirstOnTies) {
    for (int c = 2; c < 8; ++c) game.board.Set(7 * 8 + c);  // row 7 lacks columns 0 and 1
    int slot = -1, tl = -1;
    game.SetTray({1, 2, 1});
    ASSERT_TRUE(ChooseMove(game, SimPolicy::Greedy, rng, slot, tl));
    // Group 2 at square 56 fills 56 and 57 and completes row 7, which a single square cannot do.
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(tl, 56);

    game.SetTray({1, 1, 1});  // nothing clears: the first group at its first free square
    ASSERT_TRUE(ChooseMove(game, SimPolicy::Greedy, rng, slot, tl));
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(tl, 0);

    // On a full board both policies must report failure instead of giving a move.
    game.board.filled = ~Mask{0};
    game.SetTray({1, -1, -1});
    EXPECT_FALSE(ChooseMove(game, SimPolicy::Greedy, rng, slot, tl));
    EXPECT_FALSE(ChooseMove(game, SimPolicy::Random, rng, slot, tl));
}

TEST_F(SimFixture, ResultsDoNotDependOnTheThreadCount) {
    for (auto policy : {SimPolicy::Random, SimPolicy::Greedy}) {
        SimOptions one{300, policy, 9, 1}, many{300, policy, 9, 4};
        auto a = RunSimulation(gen, one);
        auto b = RunSimulation(gen, many);
        EXPECT_EQ(a.scores, b.scores);
        EXPECT_EQ(a.moves, b.moves);
        EXPECT_EQ(a.lines, b.lines);
        EXPECT_EQ(a.endBracket, b.endBracket);
        // Each game is counted under one end bracket, so the counts add up to the 300 games.
        EXPECT_EQ(std::accumulate(a.endBracket.begin(), a.endBracket.end(), std::int64_t{0}), 300);
        EXPECT_GT(a.lines, 0);
        EXPECT_TRUE(std::is_sorted(a.scores.begin(), a.scores.end()));
        EXPECT_LE(a.Percentile(10), a.Percentile(90));
        // Every game ends with no offered group fitting the board.
        Game g(gen);
        // Replays game 17 of seed 9 alone. Its score must be among the run's scores, and the
        // binary search relies on the sorting checked above.
        PlayOne(g, policy, GameSeed(9, 17));
        EXPECT_TRUE(g.over);
        EXPECT_FALSE(g.AnyFits());
        EXPECT_TRUE(std::binary_search(a.scores.begin(), a.scores.end(), g.curScore));
    }
    auto report = FormatReport(RunSimulation(gen, {50, SimPolicy::Random, 2, 2}), {50, SimPolicy::Random, 2, 2},
                               brackets);
    for (const char* key : {"p10", "p50", "p90", "p99", "moves/game", "lines/put", "0..50", "51..2147483647"})
        EXPECT_NE(report.find(key), std::string::npos) << key << "\n" << report;
}

TEST_F(SimFixture, TheDealHookSeesEveryNewTrayAndNothingElse) {
    for (auto policy : {SimPolicy::Random, SimPolicy::Greedy}) {
        std::vector<int> groupsPerTray;
        std::vector<int> scoreAtDeal;
        PlayOne(game, policy, GameSeed(3, 5), [&](const Game& g) {
            int n = 0;
            for (const auto& slot : g.tray()) n += slot.shape != nullptr;
            groupsPerTray.push_back(n);
            scoreAtDeal.push_back(g.curScore);
        });
        ASSERT_FALSE(groupsPerTray.empty());
        EXPECT_EQ(scoreAtDeal.front(), 0);
        EXPECT_TRUE(std::is_sorted(scoreAtDeal.begin(), scoreAtDeal.end()));
        // Every tray but the last was put whole before the next was dealt; the game ended on the last.
        int putBeforeLast = std::accumulate(groupsPerTray.begin(), groupsPerTray.end() - 1, 0);
        EXPECT_GE(game.moves, putBeforeLast);
        // Strictly less, because putting the whole last tray would have dealt another. With trays
        // of 3, 3 and 3, the moves lie between 6 and 8.
        EXPECT_LT(game.moves, putBeforeLast + groupsPerTray.back());
    }
}
