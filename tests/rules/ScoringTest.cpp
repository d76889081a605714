/*
 * Plays moves on prepared boards and checks points, combo, sounds, rejected puts and the end of
 * the game. A move scores its cells, plus 10 for each line, plus 10 for each line times the combo
 * counter. That counter starts at -1, rises by one with each clearing put and falls back to -1 on
 * the third put in a row without a clear. The later tests check the counter and the formulas
 * without a board.
 */
#include <gtest/gtest.h>

#include "game/rules/Game.h"
#include "tests/rules/Fixtures.h"

using namespace rules;

namespace {

// gen is built from catalogue and brackets, and game from gen. Members are constructed in the
// order declared, so that order must stay.
struct GameFixture : ::testing::Test {
    BlockGroupDataService catalogue = rulestest::BarCatalogue();
    BlockTypeCtrlService brackets = rulestest::Brackets({{2147483647, rulestest::Ratio(14, {{1, 100}})}});
    Generator gen{catalogue, brackets};
    Game game{gen};
    SplitMixRandom rng{3};

    void SetUp() override { game.Start(rng); }
    void Fill(std::initializer_list<int> ids) {
        for (int id : ids) game.board.Set(id);
    }
    // Leaves the columns skipFrom to skipTo open, both ends included: FillRow(0, 4, 7) fills
    // columns 0 to 3.
    void FillRow(int r, int skipFrom, int skipTo) {
        for (int c = 0; c < 8; ++c)
            if (c < skipFrom || c > skipTo) game.board.Set(r * 8 + c);
    }
    // Offers one group and puts it.
    Game::MoveResult PutOne(int shapeId, int topLeft) {
        // One group alone in the tray means that each put also uses it up and deals a new tray,
        // which the next call replaces.
        game.SetTray({shapeId, -1, -1});
        auto r = game.Put(0, topLeft, rng);
        EXPECT_TRUE(r.ok) << "shape " << shapeId << " at " << topLeft;
        return r;
    }
};

}  // namespace

TEST_F(GameFixture, WorkedExampleScoresAndComboSounds) {
    FillRow(0, 4, 7);  // a bar of four completes row 0
    auto m = PutOne(4, 4);
    EXPECT_EQ(m.score.score, 14);
    EXPECT_EQ(m.score.sound, "combo0");
    EXPECT_EQ(game.combo.continueCrush, 0);

    m = PutOne(3, 7 * 8);  // three cells, no line
    EXPECT_EQ(m.score.score, 3);
    EXPECT_EQ(m.score.sound, "");

    // Two cells completing row 2 and column 1 together.
    FillRow(2, 1, 2);
    // Has skips square 57, which the bar of three put on row 7 already holds.
    for (int r = 0; r < 8; ++r)
        if (r != 2 && !game.board.Has(r * 8 + 1)) game.board.Set(r * 8 + 1);
    m = PutOne(2, 2 * 8 + 1);
    EXPECT_EQ(m.crush.crushCount, 2);
    EXPECT_EQ(game.combo.continueCrush, 1);
    // 2 cells + 10 * 2 lines + 10 * 2 lines * combo 1 = 42.
    EXPECT_EQ(m.score.score, 42);
    EXPECT_EQ(m.score.sound, "combo1");

    // Just the board is replaced; score, combo and move count carry on, as the totals at the end
    // need.
    game.board = {};
    for (int k = 0; k < 3; ++k) {
        m = PutOne(1, 40 + 2 * k);
        EXPECT_EQ(m.score.score, 1);
        EXPECT_EQ(game.combo.continueCrush, k < 2 ? 1 : -1) << "after non-clearing put " << k + 1;
    }

    game.board = {};
    FillRow(5, 7, 7);
    m = PutOne(1, 5 * 8 + 7);
    EXPECT_EQ(game.combo.continueCrush, 0);
    EXPECT_EQ(m.score.score, 11);
    EXPECT_EQ(m.score.sound, "combo0");
    EXPECT_EQ(game.curScore, 14 + 3 + 42 + 3 + 11);
    EXPECT_EQ(game.moves, 7);
}

TEST_F(GameFixture, RejectedPutChangesNothing) {
    Fill({9});
    game.SetTray({2, -1, -1});
    const Board before = game.board;
    // In order: square 9 is taken, the bar runs over the right edge, the slot is empty, the square
    // is below 0, the square is past 63, and there is no such slot.
    for (auto [slot, tl] : std::vector<std::pair<int, int>>{{0, 8}, {0, 7}, {1, 0}, {0, -1}, {0, 64}, {3, 0}}) {
        EXPECT_FALSE(game.Put(slot, tl, rng).ok) << slot << "/" << tl;
        EXPECT_EQ(game.board.filled, before.filled);
    }
    EXPECT_EQ(game.moves, 0);
}

TEST_F(GameFixture, EndsWhenNoOfferedGroupFitsAndDealsAfterTheLastPut) {
    // Every other square empty: single cells fit without completing a line, a bar of four never does.
    for (int id = 0; id < 64; ++id)
        if ((id / 8 + id % 8) % 2) game.board.Set(id);
    game.SetTray({4, -1, -1});
    EXPECT_TRUE(game.over);
    game.SetTray({4, 1, -1});
    EXPECT_FALSE(game.over);
    // Slot 0 still holds its group, so no new tray is dealt and the game ends on what is left.
    auto m = game.Put(1, 0, rng);  // the bar of four still fits nowhere
    EXPECT_TRUE(m.over);
    EXPECT_FALSE(m.newTray);

    game.board = {};
    game.SetTray({1, -1, -1});
    m = game.Put(0, 0, rng);
    EXPECT_TRUE(m.newTray);
    for (auto& s : game.tray()) EXPECT_EQ(s.id, 1);
}

TEST(Combo, CounterFallsBackOnlyOnTheThirdPutWithoutAClear) {
    struct Case {
        std::vector<int> lines;
        std::vector<int> expected;
    };
    // Two misses keep the counter and a third resets it. A put that clears three lines still
    // raises it by one, and misses before the first clear leave it at -1.
    const Case cases[] = {
        {{1, 0, 0, 1}, {0, 0, 0, 1}},
        {{1, 0, 0, 0, 1}, {0, 0, 0, -1, 0}},
        {{0, 0, 0, 0, 2}, {-1, -1, -1, -1, 0}},
        {{3, 1, 0, 0, 0, 0, 1}, {0, 1, 1, 1, -1, -1, 0}},
    };
    for (auto& c : cases) {
        ComboCounter k;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            k.CalcCrushCount(c.lines[i]);
            EXPECT_EQ(k.continueCrush, c.expected[i]) << "step " << i;
        }
    }
}

TEST(Combo, PointsSoundsAndCounters) {
    EXPECT_EQ(MoveScore(5, 0, -1), 5);
    EXPECT_EQ(MoveScore(3, 3, 0), 33);  // first clear of a game: n + 10 L
    EXPECT_EQ(MoveScore(2, 2, 4), 2 + 20 + 80);
    EXPECT_EQ(ComboSoundName(1, 8), "combo8");
    EXPECT_EQ(ComboSoundName(1, 9), "combo9");
    // The sound number stops at 9, however high the combo goes.
    EXPECT_EQ(ComboSoundName(2, 40), "combo9");
    EXPECT_EQ(ComboSoundName(0, 3), "");

    ComboCounter k;
    CrushCounters n;
    for (int lines : {1, 2, 0, 3, 4, 6, 0})
        (void)StatisScore(1, lines, k, n);
    // Five of the seven moves clear something; moves are counted here, not lines. The moves with 4
    // and 6 lines share lots_crush4.
    EXPECT_EQ(n.totalCrush, 5);
    EXPECT_EQ(n.tempCrushCnt, 5);
    EXPECT_EQ(n.lots_crush2, 1);
    EXPECT_EQ(n.lots_crush3, 1);
    EXPECT_EQ(n.lots_crush4, 2);
    EXPECT_EQ(k.combo, 5);
    // The counter runs 0, 1, 1, 2, 3, 4, 4, so its peak is one less than the number of clears.
    EXPECT_EQ(k.comboMax, 4);
}
