/*
 * Checks how trays are dealt from ratio text. A score picks a bracket, the bracket's weights turn
 * a roll of 0 to 99 into a shape id, three ids make a tray, and each filled slot then gets a
 * colour. Refreshes instead shuffle pools of easy shapes and prefer those that fit the board.
 * Seeded, recorded or scripted random sources are used throughout, so the number, order and ranges
 * of the draws are part of what is tested.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/rules/Board.h"
#include "game/rules/Game.h"
#include "game/rules/Generation.h"
#include "tests/rules/Fixtures.h"

using namespace rules;
using rulestest::Brackets;
using rulestest::Ratio;
using rulestest::RecordingRandom;

namespace {
// Must equal the number of groups in BarCatalogue, because Ratio writes kN - 1 entries, one for
// each id but the last.
const int kN = 14;  // size of the bar catalogue
}

TEST(Draw, TableDrawMatchesTheRunningSumDrawOnRandomRatios) {
    auto catalogue = rulestest::BarCatalogue();
    SplitMixRandom gen(5);
    for (int t = 0; t < 300; ++t) {
        // Random ratios, some short (missing entries weigh 0), some summing below 99.
        int len = gen.Range(0, kN + 2);
        std::vector<int> entries;
        std::string ratio;
        for (int k = 0; k < len; ++k) {
            // About a third of the entries are forced to 0, so runs of ids with equal running sums
            // are common.
            entries.push_back(gen.Range(0, 3) == 0 ? 0 : gen.Range(0, 25));
            ratio += (k ? "," : "") + std::to_string(entries.back());
        }
        // An empty text is replaced by one zero entry, in the string and in the list alike, so
        // both draws still see the same weights.
        if (ratio.empty()) ratio = "0", entries = {0};
        auto brackets = Brackets({{1000, ratio}});
        Generator g(catalogue, brackets);
        RecordingRandom a(static_cast<std::uint64_t>(t)), b(static_cast<std::uint64_t>(t));
        // Both sources start from the same seed, so the table draw and the running-sum draw see
        // the same rolls.
        for (int k = 0; k < 50; ++k) ASSERT_EQ(g.DrawId(0, a), GetID(entries, kN, b)) << ratio;
        // Equal ids are not enough: both ways must also ask for the same ranges equally often, or
        // later draws from a shared source would shift.
        EXPECT_EQ(a.calls, b.calls);
    }
}

TEST(Draw, EdgesOfTheWeightedDraw) {
    auto catalogue = rulestest::BarCatalogue();
    // The id drawn is the first whose running sum is at least the roll. In the first bracket the
    // sums are 0, 99, 99 and so on, so roll 1 passes id 1 and stops at id 2.
    auto brackets = Brackets({{10, Ratio(kN, {{2, 99}})}, {20, Ratio(kN, {{1, 50}, {13, 50}})}});
    Generator g(catalogue, brackets);
    struct Case {
        int bracket, roll, id;
    };
    const Case cases[] = {
        {0, 0, 1},    // a first entry of 0 still gives id 1 on a roll of 0
        {0, 1, 2},   {0, 99, 2},
        {1, 50, 1},   // the running sum includes its own entry
        {1, 51, 13}, {1, 99, 13},
        {-1, 0, 1},   // above every bracket: all weights 0
        {-1, 1, -1},
    };
    for (auto& c : cases) {
        rulestest::ScriptedRandom roll({c.roll});
        EXPECT_EQ(g.DrawId(c.bracket, roll), c.id) << "bracket " << c.bracket << " roll " << c.roll;
    }
    // The last catalogue id (14) has no entry that can reach it.
    auto last = Brackets({{10, "0,0,0,0,0,0,0,0,0,0,0,0,0,100"}});
    Generator gl(catalogue, last);
    rulestest::ScriptedRandom roll({99});
    // The text has 14 entries with all the weight on the last one, yet roll 99 finds no id, so the
    // entry past the thirteenth is ignored.
    EXPECT_EQ(gl.DrawId(0, roll), -1);
}

TEST(Tray, FirstEntryOfHundredDealsThreeSingles) {
    auto catalogue = rulestest::BarCatalogue();
    // The largest int as the limit makes this one bracket cover every score the loop passes in.
    // The sum is already 100 at id 1, so no roll gets past it.
    auto brackets = Brackets({{2147483647, Ratio(kN, {{1, 100}})}});
    Generator g(catalogue, brackets);
    SplitMixRandom rng(11);
    for (int t = 0; t < 200; ++t)
        for (auto& s : g.AutoSpawnGroup(t * 37, {BlockColorType::pink}, rng)) {
            EXPECT_EQ(s.id, 1);
            EXPECT_EQ(s.color, BlockColorType::pink);
        }
}

TEST(Tray, NeverTwoOfShape13) {
    auto catalogue = rulestest::BarCatalogue();
    // The sums are 10 at id 2 and 100 at id 13, so rolls 11 to 99 give 13. Most trays would hold
    // it twice if repeats were let through.
    auto brackets = Brackets({{2147483647, Ratio(kN, {{13, 90}, {2, 10}})}});
    Generator g(catalogue, brackets);
    SplitMixRandom rng(12);
    int trays13 = 0;
    for (int t = 0; t < 2000; ++t) {
        auto ids = g.GetWeight(0, rng);
        int n13 = 0;
        for (int id : ids) n13 += id == 13;
        ASSERT_LE(n13, 1);
        // n13 is 0 or 1 after the assert, so the total is the number of trays holding a 13.
        trays13 += n13;
    }
    EXPECT_GT(trays13, 1900);  // the weight makes 13 nearly certain in slot 0
}

TEST(Tray, BracketGivingOnly13LeavesLaterSlotsEmptyInsteadOfHanging) {
    auto catalogue = rulestest::BarCatalogue();
    // Roll 0 gives id 1 whenever entry 0 >= 0; only a negative entry can make 13 the one outcome.
    auto brackets = Brackets({{2147483647, "-1,0,0,0,0,0,0,0,0,0,0,0,101"}});
    Generator g(catalogue, brackets);
    rulestest::ScriptedRandom rolls({50, 50, 50});
    auto ids = g.GetWeight(0, rolls);
    // The sums stay at -1 up to id 12 and reach 100 at id 13, so each roll gives 13. Slot 0 takes
    // it and the other two stay at -1, as a second 13 is not allowed and no other id can come up.
    EXPECT_EQ(ids, (std::array<int, 3>{13, -1, -1}));
}

TEST(Tray, BracketIsChosenByTheScoreWhenDealt) {
    auto catalogue = rulestest::BarCatalogue();
    auto brackets = Brackets({{10, Ratio(kN, {{1, 100}})}, {2147483647, Ratio(kN, {{5, 100}})}});
    Generator g(catalogue, brackets);
    Game game(g);
    SplitMixRandom rng(13);
    game.Start(rng);
    // Each single cell adds one point, so the score goes 10, 11, 12. It is already past the first
    // bracket's limit of 10 while the old tray is still in use, and the new bracket shows only in
    // the tray dealt after the third put.
    game.curScore = 9;
    int tl[] = {0, 2, 4};
    for (int slot = 0; slot < 3; ++slot) {
        for (auto& s : game.tray())
            if (s.shape) {
                EXPECT_EQ(s.id, 1) << "tray changed before it was used up";
            }
        auto m = game.Put(slot, tl[slot], rng);
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(m.newTray, slot == 2);
    }
    EXPECT_EQ(game.curScore, 12);
    // In this bracket a roll of 0 would still give id 1, so the check also rests on what seed 13
    // rolls.
    for (auto& s : game.tray()) EXPECT_EQ(s.id, 5);
}

TEST(Tray, DrawOrderIsIdsThenOneColourPerFilledSlot) {
    auto catalogue = rulestest::BarCatalogue();
    // Roll 99 falls outside the first bracket's 60 % and leaves a slot empty.
    auto brackets = Brackets({{2147483647, Ratio(kN, {{2, 60}})}});
    Generator g(catalogue, brackets);
    // The first three rolls are ids: 10 gives id 2, 99 gives none, 30 gives id 2. Then 2 and 1
    // index the colours for slots 0 and 2; the empty slot 1 takes no colour roll.
    rulestest::ScriptedRandom rolls({10, 99, 30, 2, 1});
    std::vector<BlockColorType> colors{BlockColorType::green, BlockColorType::orange, BlockColorType::purple};
    auto tray = g.AutoSpawnGroup(0, colors, rolls);
    EXPECT_EQ(tray[0].id, 2);
    EXPECT_EQ(tray[1].id, -1);
    EXPECT_EQ(tray[2].id, 2);
    EXPECT_EQ(tray[0].color, BlockColorType::purple);
    EXPECT_EQ(tray[2].color, BlockColorType::orange);

    RecordingRandom rec;
    (void)g.AutoSpawnGroup(0, colors, rec);
    ASSERT_GE(rec.calls.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rec.calls[i], std::make_pair(0, 100));
    // How many colour draws follow depends on how many slots were filled, so just their range, the
    // three colours, is checked.
    for (std::size_t i = 3; i < rec.calls.size(); ++i) EXPECT_EQ(rec.calls[i], std::make_pair(0, 3));
}

TEST(Refresh, GivesGroupsThatFitFromTheEasyPools) {
    auto catalogue = rulestest::BarCatalogue();
    auto brackets = Brackets({{2147483647, Ratio(kN, {{1, 100}})}});
    Generator g(catalogue, brackets);
    // Only a horizontal pair fits: everything blocked but squares 10 and 11.
    Mask blocked = ~((Mask{1} << 10) | (Mask{1} << 11));
    SplitMixRandom rng(14);
    std::set<int> seen;
    for (int t = 0; t < 300; ++t) {
        auto refresh = g.RefreshBlock(false, blocked, {BlockColorType::blue}, rng);
        for (auto& s : refresh) {
            ASSERT_TRUE(s.id == 1 || s.id == 2) << s.id;  // class A-C shapes that fit
            seen.insert(s.id);
        }
        // With every square blocked nothing fits, so this refresh falls back to the whole revival
        // pool and id 5 may appear too.
        for (auto& s : g.RefreshBlock(true, ~Mask{0}, {BlockColorType::blue}, rng))
            ASSERT_TRUE(s.id == 1 || s.id == 2 || s.id == 5) << s.id;  // revival pool: A-B
    }
    // Both fitting shapes must turn up, which shows that the choice varies between draws.
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST(Refresh, WhenNothingFitsEachSlotIsTheFirstOfItsShuffle) {
    auto catalogue = rulestest::BarCatalogue();
    auto brackets = Brackets({{2147483647, Ratio(kN, {{1, 100}})}});
    Generator g(catalogue, brackets);
    std::vector<BlockColorType> colors{BlockColorType::green, BlockColorType::pink};
    RecordingRandom a(21), b(21);
    auto tray = g.RefreshBlock(false, ~Mask{0}, colors, a);
    auto pool = catalogue.GetRefreshGroup();
    // b replays a's draws in order: one full shuffle for each slot first, then the three colours.
    // Mixing the two loops would break the match.
    for (auto& slot : tray) EXPECT_EQ(slot.id, ListRandom(pool, b).front()->id);
    for (auto& slot : tray) EXPECT_EQ(slot.color, GetRandomColor(colors, b));
    EXPECT_EQ(a.calls, b.calls);
    // A full shuffle draws once per element, down to a range of one.
    ASSERT_EQ(a.calls.size(), 3 * pool.size() + 3);
    // This is the last draw of the first shuffle. A range of one can give only 0 but still uses up
    // a draw, which keeps the count at one per element.
    EXPECT_EQ(a.calls[pool.size() - 1], std::make_pair(0, 1));
}

TEST(Colours, GameColoursAreThreeDistinct) {
    SplitMixRandom rng(15);
    std::set<BlockColorType> all;
    for (int t = 0; t < 200; ++t) {
        auto c = PickGameColors(rng);
        ASSERT_EQ(c.size(), 3u);
        EXPECT_EQ(std::set<BlockColorType>(c.begin(), c.end()).size(), 3u);
        all.insert(c.begin(), c.end());
    }
    EXPECT_EQ(all.size(), 5u);
    // An empty colour list falls back to blue.
    EXPECT_EQ(GetRandomColor({}, rng), BlockColorType::blue);
}
