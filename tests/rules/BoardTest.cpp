/*
 * Checks the board, which is held as a 64-bit mask with bit row * 8 + column for each square, row
 * 0 at the top. The fit search is compared with a plain nested-loop search over random boards and
 * the shipped shapes, including which square a random choice lands on. Small hand-built boards
 * then pin down which lines a put clears, how the preview differs from the real clear, and which
 * square a screen position lands on.
 */
#include <gtest/gtest.h>

#include "game/rules/Board.h"
#include "game/rules/BlockGroupDataService.h"
#include "game/rules/SettingsJson.h"
#include "tests/rules/Fixtures.h"
#include "SourcePaths.h"

using namespace rules;
using rulestest::RecordingRandom;

namespace {

// A load error is recorded as a failure but does not stop the test, and the value is returned
// anyway. Callers must therefore check that there are groups before relying on them.
BlockGroupDataService ShippedCatalogue() {
    auto c = settings::LoadFile<BlockGroupDataService>(BP_SOURCE_ASSETS "/settings/BlockGroupDataService.json",
                                                       "BlockGroupDataService");
    EXPECT_EQ(c.error, "");
    return c.value;
}

// The board's search written square by square: top-left (i, j) row outer, column inner; a cell is free
// when it is empty or its block is about to be cleared.
std::vector<int> NaiveCandidates(const BlockGroupData& d, const bool occupied[64], const bool preCrush[64]) {
    std::vector<int> out;
    // The bounds keep the whole shape on the board: three rows allow tops 0 to 5. Row outer and
    // column inner lists the candidates in ascending id order, the order in which bits are read
    // from a mask.
    for (int i = 0; i <= 8 - d.row; ++i)
        for (int j = 0; j <= 8 - d.column; ++j) {
            bool ok = true;
            for (int r = 0; r < d.row && ok; ++r)
                for (int c = 0; c < d.column && ok; ++c) {
                    if (d.data[static_cast<std::size_t>(r * d.column + c)] != 1) continue;
                    int sq = (i + r) * 8 + (j + c);
                    if (occupied[sq] && !preCrush[sq]) ok = false;
                }
            if (ok) out.push_back(i * 8 + j);
        }
    return out;
}

}  // namespace

TEST(BoardMask, FitAndSearchAgreeWithCellByCellCheckOnRandomBoards) {
    auto catalogue = ShippedCatalogue();
    ASSERT_FALSE(catalogue.groups.empty());
    std::vector<Shape> shapes;
    // shapes[s] is built from catalogue.groups[s]; the loop below uses one index for both, so the
    // order must stay the same.
    for (auto& g : catalogue.groups) shapes.push_back(Shape::From(g));
    SplitMixRandom boards(42);
    int withSeveral = 0, withOne = 0, withNone = 0;
    for (int t = 0; t < 10000; ++t) {
        bool occupied[64], pre[64];
        Mask filled = 0, preMask = 0;
        // One density per board, from 0 to 99 percent, gives boards from empty to nearly full. A
        // fixed density would make some of the three outcomes rare.
        int density = boards.Range(0, 100);
        for (int id = 0; id < 64; ++id) {
            occupied[id] = boards.Range(0, 100) < density;
            // The second draw happens only for occupied squares, so a square about to be cleared
            // is also a filled one. Reordering the two conditions would change every later board
            // from this seed.
            pre[id] = occupied[id] && boards.Range(0, 10) == 0;
            if (occupied[id]) filled |= Mask{1} << id;
            if (pre[id]) preMask |= Mask{1} << id;
        }
        const Mask blocked = filled & ~preMask;
        for (std::size_t s = 0; s < shapes.size(); ++s) {
            auto expected = NaiveCandidates(catalogue.groups[s], occupied, pre);
            Mask fits = FitPositions(shapes[s], blocked);
            std::vector<int> got;
            // m &= m - 1 drops the lowest set bit and countr_zero reads its index, so 0b1010
            // yields 1 and then 3, ascending like the expected list.
            for (Mask m = fits; m; m &= m - 1) got.push_back(std::countr_zero(m));
            ASSERT_EQ(got, expected) << "shape " << shapes[s].id << " board " << t;
            ASSERT_EQ(CheckBlockCanCrush(shapes[s], blocked), !expected.empty());

            // Same draw, same target as picking from the naive candidate list.
            RecordingRandom a(static_cast<std::uint64_t>(t)), b(static_cast<std::uint64_t>(t));
            auto r = CheckPutBlock(shapes[s], blocked, a);
            ASSERT_EQ(r.candidates, static_cast<int>(expected.size()));
            if (expected.empty()) {
                EXPECT_EQ(r.status, GroupStatus::Disable);
                EXPECT_EQ(r.putStatus(), PutStatus::NoVaild);
                ++withNone;
            } else if (expected.size() == 1) {
                EXPECT_EQ(r.status, GroupStatus::OnlyOne);
                EXPECT_EQ(r.target, expected[0]);
                ++withOne;
            } else {
                EXPECT_EQ(r.status, GroupStatus::Enable);
                // b has the same seed as a and has not drawn yet, so its first draw repeats the
                // one CheckPutBlock made. A different range or an extra draw there would pick
                // another target.
                EXPECT_EQ(r.target, expected[static_cast<std::size_t>(b.Range(0, static_cast<int>(expected.size())))]);
                ++withSeveral;
            }
            // Only a choice among several candidates draws.
            EXPECT_EQ(a.calls.size(), expected.size() > 1 ? 1u : 0u);
        }
    }
    // The boards must exercise all three outcomes for the comparison to mean anything.
    EXPECT_GT(withNone, 1000);
    EXPECT_GT(withOne, 100);
    EXPECT_GT(withSeveral, 1000);
}

TEST(BoardMask, TargetSquaresAreCubeOrder) {
    auto l = Shape::From(rulestest::MakeShape(1, {"10", "10", "11"}));
    // The top left is row 2, column 5, which is 21. The left cells go down by 8 to 29 and 37, and
    // the foot adds 38.
    EXPECT_EQ(TargetSquares(l, 8 * 2 + 5), (std::vector<int>{21, 29, 37, 38}));
}

TEST(Crush, RowAndColumnThroughOneSquareClearFifteen) {
    Board b;
    const int hole = 3 * 8 + 5;
    for (int c = 0; c < 8; ++c)
        if (c != 5) b.Set(3 * 8 + c);
    for (int r = 0; r < 8; ++r)
        if (r != 3) b.Set(r * 8 + 5);
    b.Set(0);  // a bystander that must stay
    auto r = PutAndCrush(b, Mask{1} << hole);
    // Seven squares in the row, seven in the column and the landing cube: 8 + 8 - 1, since the
    // crossing is cleared once.
    EXPECT_EQ(r.Squares(), 15);
    EXPECT_EQ(r.row, 1);
    EXPECT_EQ(r.col, 1);
    EXPECT_EQ(r.crushCount, 2);
    // The crossing belongs to both lines and counts 2, although Squares counts it once.
    EXPECT_EQ(r.PreNormalCrushCount(hole), 2);
    // Where a row and a column cross, the square is reported as a column clear.
    EXPECT_TRUE(r.IsColCrush(hole));
    EXPECT_EQ(r.PreNormalCrushCount(3 * 8 + 0), 1);
    EXPECT_FALSE(r.IsColCrush(3 * 8 + 0));
    EXPECT_TRUE(r.IsColCrush(7 * 8 + 5));
    EXPECT_EQ(r.RowForEffects(), std::vector<int>{3});
    EXPECT_EQ(r.ColForEffects(), std::vector<int>{5});
    EXPECT_EQ(b.filled, Mask{1});
}

TEST(Crush, SeveralRowsAndColumnsAreCountedAndListedAscending) {
    Board b;
    for (int id = 0; id < 64; ++id) {
        int r = id / 8, c = id % 8;
        // Square 50, where row 6 meets column 2, is left open. Row 1 is already full before the
        // put and is cleared along with the two lines the cube completes.
        if ((r == 1 || r == 6 || c == 2) && id != 6 * 8 + 2) b.Set(id);
    }
    auto r = PutAndCrush(b, Mask{1} << (6 * 8 + 2));
    EXPECT_EQ(r.RowForEffects(), (std::vector<int>{1, 6}));
    EXPECT_EQ(r.ColForEffects(), std::vector<int>{2});
    EXPECT_EQ(r.crushCount, 3);
    // Column 2 crosses rows 1 and 6, and each shared square counts once: 24 - 2 = 22.
    EXPECT_EQ(r.Squares(), 8 + 8 + 8 - 2);
    EXPECT_EQ(b.filled, Mask{0});
}

TEST(Crush, SolidBlockKeepsItsLineOpenButThePreviewCountsIt) {
    Board b;
    for (int c = 0; c < 7; ++c) b.Set(c, c == 2 ? BlockType::Solid : BlockType::Normal);
    Mask landing = Mask{1} << 7;
    // The preview gets masks without block types, so it cannot tell that square 2 is solid and
    // reports row 0 as bit 0.
    EXPECT_EQ(PreviewLines(b.filled, landing).rows, 0x01);
    auto r = PutAndCrush(b, landing);
    EXPECT_EQ(r.crushCount, 0);
    // With no line cleared, the landing cube stays on the board: 0x7F plus bit 7 is 0xFF.
    EXPECT_EQ(b.filled, Mask{0xFF});
}

TEST(Crush, PreviewCountsLandingCubesOnly) {
    Board b;
    for (int r = 0; r < 7; ++r) b.Set(r * 8 + 4);  // column 4 lacks its bottom square
    auto vbar = Shape::From(rulestest::MakeShape(1, {"1", "1"}));
    // The vertical bar covers 51 and 59 in column 3, so column 4 stays open. The horizontal bar
    // below covers 59 and 60, and 60 closes column 4.
    EXPECT_EQ(PreviewLines(b.filled, PlacementMask(vbar, 6 * 8 + 3)).Count(), 0);
    auto hbar = Shape::From(rulestest::MakeShape(2, {"11"}));
    LineSet l = PreviewLines(b.filled, PlacementMask(hbar, 7 * 8 + 3));
    EXPECT_EQ(l.cols, 1 << 4);
    EXPECT_EQ(l.rows, 0);
    EXPECT_EQ(l.Squares(), ColMask(4));
}

TEST(Landing, FirstFreeSquareInIdOrderTakesSharedEdges) {
    // Unit squares with the board centred on the origin: square 0 spans x -4..-3, y 3..4.
    auto rects = GridHitRects(0, 0, 1, 1, 1, 1);
    struct Case {
        float x, y;
        Mask unavailable;
        int expected;
    };
    // Among the free squares touching the point, the lowest id wins. Mask 0b11 takes 0 and 1 away
    // from the corner, leaving 8; 0x303 also takes 8 and 9, so nothing is left and the result is
    // -1.
    const Case cases[] = {
        {-3.5f, 3.5f, 0, 0},
        {-3.0f, 3.5f, 0, 0},                   // edge of squares 0 and 1
        {-3.0f, 3.5f, Mask{1}, 1},             // square 0 holds a block
        {-3.0f, 3.0f, 0, 0},                   // corner of 0, 1, 8 and 9
        {-3.0f, 3.0f, Mask{0b11}, 8},
        {-3.0f, 3.0f, Mask{0x303}, -1},
        {3.5f, -3.5f, 0, 63},
        {4.01f, 0.0f, 0, -1},                  // off the board
        {0.25f, -0.75f, ~(Mask{1} << 36), 36},  // only square 36 open
    };
    for (auto& c : cases) EXPECT_EQ(LandingSquare(rects, c.unavailable, c.x, c.y), c.expected) << c.x << "," << c.y;
}
